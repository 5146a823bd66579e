#pragma once
// Certificates for the bridge tests, made with OpenSSL (so the engine is
// checked against keys it did not make): a root, and signers with chosen
// serial numbers, subject fields, extensions and end of validity. They are
// made once into the test's working folder; Install puts the signers into
// the staged home's local store and the root into its trust store.

#include <string>
#include <vector>

namespace bridge::test {

struct TestSigner {
    std::string name;     // file stem: <pki>/<name>.p12, .pem
    std::string password; // of the PKCS#12 file
    std::string p12;
    std::string certificate;
};

class TestPki {
public:
    // Makes (or finds) the certificates; false when OpenSSL failed.
    static bool Ensure();
    static const std::string& Folder();
    static std::string Root();
    // Ana: serial 0x100000005, qualified, valid until 2030-06-15 13:30 UTC
    // (15:30 in Madrid, the tests' time zone), identifier "ID-ANA-1".
    static TestSigner Ana();
    // Bea: serial 0x200000005, not qualified, no given name.
    static TestSigner Bea();
    // Makes <home>/jre/store hold exactly Ana then Bea, and trusts the root.
    static bool Install(const std::string& home);
};

// Runs a program (no shell); its exit code, and what it wrote in output.
int RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr);

} // namespace bridge::test

namespace bridge::test {

// A chain the local authority issues (build/authority/authority), with its
// root added to the staged home's trust store; nothing when the authority
// is not built.
struct AuthoritySigner {
    bool available = false;
    TestSigner signer;
};
AuthoritySigner IssueFromAuthority(const std::string& home);

} // namespace bridge::test
