#pragma once
// The system's certificate database that Linux browsers and mail programs
// share: the user's NSS database, sql:$HOME/.pki/nssdb. A certificate is
// installed by importing a PKCS#12 file with pk12util (Debian's
// libnss3-tools); a database that does not exist yet is made first
// (folder 0700, certutil -N with an empty database password).
//
// The PKCS#12 password reaches pk12util through a file of its own (-w) in
// a private folder (0700, file 0600) that is removed when the import ends,
// never through a command line or the environment. A database protected by
// a password of its own cannot be written here (pk12util would ask for it,
// and nobody answers): the import then fails.

#include "app/certificates/PrivateScratchFolder.h"
#include "platform/Result.h"

#include <string>
#include <string_view>

struct SystemCertificateDatabase {
    std::string folder; // the database folder (without "sql:")
    std::string importProgram = "pk12util";
    std::string databaseProgram = "certutil";

    // $HOME/.pki/nssdb of the current user; an empty folder when there is no home.
    static SystemCertificateDatabase ForUser();

    // Imports the chain and key of the PKCS#12 file; an error (with the
    // tool's answer, which never holds the password) when it failed.
    platform::Result<void> Import(const std::string& pkcs12, std::string_view password) const;
};
