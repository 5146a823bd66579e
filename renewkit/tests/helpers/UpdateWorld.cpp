/*
 * Builds a throwaway update setup for each test: a scratch tree with a source folder of
 * application versions, a private local update folder, a config folder, an install target and a
 * private registry, plus the INI config that points the library at them. Versions are zipped from
 * staged files and signed by one authority shared by the whole program, made on first use through
 * the authority command; its root certificate and key identifier go into every config. The
 * constructor moves the current folder to the source and the destructor moves it back, and Host
 * loads the library on first use and records each notification in seen.
 */
#include "renewkit/tests/helpers/UpdateWorld.h"

#include "platform/Environment.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace renewkit::test {

namespace {

// One authority data folder for the whole test program: made on first use.
struct Publisher {
    // folder is declared first because members are initialised in declaration order, and the paths
    // below are built from it.
    ScratchFolder folder;
    std::string data = folder / "authority";
    std::string root = folder / "root.pem";
    std::string keyId;
    std::string other = folder / "other.pem";        // key and certificate of a subscriber
    std::string otherCas = folder / "other-cas.pem"; // its issuing CA and root

    Publisher() {
        std::string output;
        // The authority is created in data and prints its root certificate, which is saved as
        // root.
        if (RunTool({RENEWKIT_AUTHORITY_COMMAND, "root", "--data", data}, {}, &output) != 0) {
            ADD_FAILURE() << "authority root: " << output;
            return;
        }
        WriteFile(root, output);
        // The signer's key identifier: a first manifest made in passing.
        WriteFile(folder / "probe.zip", "probe");
        // Signing a throwaway archive fills keyId, which is read only from sign-update's output.
        Sign(folder / "probe.zip", "probe", "1");
    }

    void Sign(const std::string& zip, const std::string& app, const std::string& version) {
        std::string output;
        int code = RunTool({RENEWKIT_AUTHORITY_COMMAND, "sign-update", "--data", data, "--app", app,
                            "--version", version, "--archive", zip},
                           {}, &output);
        ASSERT_EQ(code, 0) << output;
        size_t at = output.find("keyid ");
        ASSERT_NE(at, std::string::npos) << output;
        // Takes the text after "keyid " up to the end of that line, so "keyid K\n" gives "K"; a
        // failed ASSERT returns early and keyId keeps its old value.
        keyId = output.substr(at + 6, output.find_first_of("\r\n", at) - at - 6);
    }

    void MakeOther() {
        // The subscriber is issued once per program; later calls find the file and return.
        if (fs::exists(other))
            return;
        std::string p12 = folder / "other.p12";
        ASSERT_EQ(RunTool({RENEWKIT_AUTHORITY_COMMAND, "issue", "--data", data, "--out", p12,
                           "--password", "pw", "--cn", "Another Subscriber"}),
                  0);
        // The password-protected bundle is split into the subscriber's key and certificate, then
        // into its CA certificates.
        ASSERT_EQ(RunTool({"openssl", "pkcs12", "-in", p12, "-passin", "pass:pw", "-nodes",
                           "-clcerts", "-out", other}),
                  0);
        ASSERT_EQ(RunTool({"openssl", "pkcs12", "-in", p12, "-passin", "pass:pw", "-nokeys",
                           "-cacerts", "-out", otherCas}),
                  0);
    }
};

Publisher& ThePublisher() {
    // Built on the first call only and shared by every world in the test program.
    static Publisher publisher;
    return publisher;
}

} // namespace

const std::string& UpdateWorld::AuthorityRoot() {
    return ThePublisher().root;
}

const std::string& UpdateWorld::SignerKeyId() {
    return ThePublisher().keyId;
}

void UpdateWorld::SignManifest(const std::string& zip, const std::string& app,
                               const std::string& version) {
    ThePublisher().Sign(zip, app, version);
}

void UpdateWorld::SignAsOtherSubscriber(const std::string& file, const std::string& signature) {
    Publisher& publisher = ThePublisher();
    publisher.MakeOther();
    // Signed with a certificate the same authority issued to another subscriber, with its CAs
    // carried in the signature through -certfile.
    ASSERT_EQ(RunTool({"openssl", "cms", "-sign", "-binary", "-outform", "DER", "-md", "sha256",
                       "-in", file, "-signer", publisher.other, "-certfile", publisher.otherCas,
                       "-out", signature}),
              0);
}

UpdateWorld::UpdateWorld() {
    source = m_scratch / "source";
    local = m_scratch / "local";
    configDir = m_scratch / "config";
    target = m_scratch / "installed";
    fs::create_directories(source);
    // PathUpdateFiles must be private to the user.
    fs::create_directories(local);
    // owner_all drops every group and others bit, which the library demands of PathUpdateFiles.
    fs::permissions(local, fs::perms::owner_all);
    fs::create_directories(configDir);
    fs::create_directories(target);
    fs::create_directories(m_scratch / "registry");
    fs::create_directories(m_scratch / "keys");
    // This openssl self-signed key is separate from the authority that signs manifests.
    key = SigningKey::Make(m_scratch / "keys", "maker");
    // A private registry and no proxy from the environment.
    (void)platform::WriteEnvironment("KELVORA_REGISTRY_DIR", m_scratch / "registry");
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "ftp_proxy", "FTP_PROXY", "https_proxy", "all_proxy"})
        (void)platform::WriteEnvironment(name, std::nullopt);
    // The folder source's RemoteDirectory is empty: applications are
    // folders of the current folder.
    m_previousFolder = fs::current_path().string();
    // The previous folder is saved first so the destructor can return to it.
    fs::current_path(source);
}

UpdateWorld::~UpdateWorld() {
    if (m_host)
        m_host->End();
    m_host.reset();
    std::error_code error;
    fs::current_path(m_previousFolder, error);
}

std::string UpdateWorld::DefaultScript(const std::string& app, const std::string& version) const {
    return "APPL|Update " + app + " " + version + "\n" + "LOG|installing\n" +
           "COPY|<UPDATEDIR>payload.txt;" + target + "/" + app + ".txt;1\n";
}

void UpdateWorld::AddVersion(const std::string& app, const std::string& version, Version contents) {
    std::string staging = m_scratch / ("staging-" + app + "-" + version);
    fs::create_directories(staging);
    if (contents.files.empty())
        contents.files["payload.txt"] = app + " " + version + "\n";
    if (contents.script.empty())
        contents.script = DefaultScript(app, version);
    // emplace leaves an update.scr already given in files untouched.
    contents.files.emplace("update.scr", contents.script);
    for (const auto& [name, bytes] : contents.files)
        WriteFile(staging + "/" + name, bytes);
    std::string folder = source + "/" + app + "/" + version;
    fs::create_directories(folder);
    ASSERT_TRUE(ZipFolder(staging, folder + "/update.zip"));
    if (contents.sign)
        SignManifest(folder + "/update.zip", app, version);
}

void UpdateWorld::WriteCurrentVersion(const std::string& app, const std::string& text) {
    WriteFile(source + "/" + app + "/currentversion", text);
}

std::string UpdateWorld::ConfigFile() const {
    return configDir + "/" + configName + ".INI";
}

void UpdateWorld::WriteConfig(const std::vector<Application>& apps,
                              const std::map<std::string, std::string>& settings) {
    // Defaults that settings may override; an empty value drops the key, since empty values are
    // not written.
    std::map<std::string, std::string> main = {{"PathUpdateFiles", local},
                                               {"Host", "127.0.0.1"},
                                               {"User", "updater"},
                                               {"TrustAnchorFile", AuthorityRoot()},
                                               {"SignerKeyId", SignerKeyId()}};
    for (const auto& [name, value] : settings)
        main[name] = value;
    std::string text = "[" + configName + "]\n";
    for (const auto& [name, value] : main)
        if (!value.empty())
            text += name + "=" + value + "\n";
    for (const auto& app : apps)
        text +=
            "[" + app.name + "]\nDownVer=" + app.downVer + "\nInstallVer=" + app.installVer + "\n";
    WriteFile(ConfigFile(), text);
}

std::string UpdateWorld::ReadVersion(const std::string& app, const std::string& key) const {
    // A plain reading of the file, independent of the library's INI code.
    std::string text = ReadFile(ConfigFile());
    std::string section = "[" + app + "]";
    size_t at = text.find(section);
    if (at == std::string::npos)
        return {};
    // The section ends at the next line that starts with "[".
    size_t end = text.find("\n[", at + 1);
    std::string body = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t found = body.find("\n" + key + "=");
    if (found == std::string::npos)
        return {};
    // Skips the newline, key and "=": for "\nInstallVer=1.1\n" start is found + 10 + 2, so the
    // result is "1.1".
    size_t start = found + key.size() + 2;
    return body.substr(start, body.find('\n', start) - start);
}

UpdaterHost& UpdateWorld::Host() {
    if (!m_host) {
        auto host = UpdaterHost::Load(RENEWKIT_LIBRARY);
        // A failed load is reported and the program aborted, since callers need a reference.
        if (!host) {
            ADD_FAILURE() << host.error().context;
            std::abort();
        }
        m_host = std::move(*host);
        // Each record is copied into seen, and onSeen gets the stored copy.
        m_host->OnNotification = [this](unsigned message, const TUpdNotification& record) {
            seen.push_back(Seen{message, record});
            if (onSeen)
                onSeen(seen.back());
        };
    }
    return *m_host;
}

void UpdateWorld::Init(uint32_t protocol) {
    Host().Init(password, configDir, configName, RENEWKIT_LIBRARY_FOLDER, 1, protocol);
}

std::vector<unsigned> UpdateWorld::Messages() const {
    std::vector<unsigned> messages;
    for (const auto& s : seen)
        messages.push_back(s.message);
    return messages;
}

std::vector<std::string> UpdateWorld::Errors() const {
    std::vector<std::string> errors;
    for (const auto& s : seen)
        if (s.message == UPD_ERROR)
            errors.push_back(s.record.message);
    return errors;
}

} // namespace renewkit::test
