/*
 * Installs a PKCS#12 file into an NSS database folder by running external tools. Import first
 * makes sure the database exists: when the folder is missing it creates a private folder, and when
 * cert9.db is absent it runs the database program with -N. It then writes the password into a file
 * in a fresh scratch folder and runs the import program with -w pointing at that file. Every tool
 * goes through Run, which turns a nonzero exit code into an error carrying the tool's captured
 * output. ForUser only fills in the folder, and the program fields can be replaced before Import
 * is called.
 */
#include "app/certificates/SystemCertificateDatabase.h"

#include "platform/AtomicFile.h"
#include "platform/EnvironmentFolders.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessCapture.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Only this many bytes of a tool's output can reach the error text, since the answer buffer has
// this fixed size.
constexpr std::size_t kAnswerCapacity = 1024;

platform::Result<void> Run(const std::vector<std::string>& arguments, const char* what) {
    char answer[kAnswerCapacity] = {};
    const int code = platform::RunAndCapture(arguments, answer, sizeof answer);
    if (code != 0)
        return platform::Error{code, std::string(what) + " failed: " + answer};
    return {};
}

// Makes the database when it is missing.
platform::Result<void> EnsureDatabase(const SystemCertificateDatabase& db) {
    // ForUser leaves the folder empty when there is no home folder; without this check the paths
    // below would resolve against the working folder.
    if (db.folder.empty())
        return platform::Error{ENOENT, "no home folder for the certificate database"};
    std::error_code ignored;
    if (!fs::exists(db.folder, ignored)) {
        // Only the parent is created here, and a failure to create it is ignored; the database
        // folder itself comes from MakePrivateFolder, whose error is returned.
        fs::create_directories(fs::path(db.folder).parent_path(), ignored);
        if (auto made = platform::MakePrivateFolder(db.folder); !made)
            return made.error();
    }
    // cert9.db marks an existing sql: database, so certutil -N is skipped and an existing database
    // is left as it is.
    if (fs::exists(fs::path(db.folder) / "cert9.db", ignored))
        return {};
    return Run({db.databaseProgram, "-N", "-d", "sql:" + db.folder, "--empty-password"},
               "certutil -N");
}

} // namespace

SystemCertificateDatabase SystemCertificateDatabase::ForUser() {
    SystemCertificateDatabase db;
    const std::string home = platform::UserHomeFolder();
    if (!home.empty())
        db.folder = home + "/.pki/nssdb";
    return db;
}

platform::Result<void> SystemCertificateDatabase::Import(const std::string& pkcs12,
                                                         std::string_view password) const {
    if (auto ready = EnsureDatabase(*this); !ready)
        return ready.error();
    // The scratch folder object lives until Import returns, so the password file still exists
    // while the import program reads it through -w.
    auto scratch = PrivateScratchFolder::Create("nss-");
    if (!scratch)
        return scratch.error();
    const std::string passwordFile = scratch->File("p12-password");
    if (auto written =
            platform::WriteFileAtomically(passwordFile, password, platform::FileAccess::Private);
        !written)
        return written.error();
    return Run({importProgram, "-i", pkcs12, "-d", "sql:" + folder, "-w", passwordFile},
               "pk12util -i");
}
