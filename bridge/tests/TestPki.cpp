/*
 * Builds a small OpenSSL authority for the tests, once per working folder: a self-signed root, and
 * the signers in kSigners, each issued by that root and exported as a PKCS#12 file with the root
 * in its chain. Ensure builds the set in a side folder and renames it into place; an empty file
 * named complete marks a finished set. Root, Ana and Bea only compute paths into that folder, so
 * Ensure must have succeeded first; Install calls it and then copies the files into a home.
 * IssueFromAuthority asks a separately built authority program for one more signer, and every
 * external step runs through RunProgram.
 */
#include "TestPki.h"

#include "platform/ProcessCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace bridge::test {

namespace {

// Its paths are relative (dir = .), which is why Ensure runs openssl ca from the working folder.
// unique_subject = no lets a subject be issued again, preserve = yes keeps the request's field
// order, and the policy demands only a common name.
const char* const kCaConfig = R"([ca]
default_ca = test_ca
[test_ca]
dir = .
database = index.txt
new_certs_dir = issued
serial = serial
default_md = sha256
policy = any_name
unique_subject = no
preserve = yes
[any_name]
commonName = supplied
surname = optional
givenName = optional
serialNumber = optional
organizationName = optional
)";

// serialHex goes into the serial file that openssl ca reads, endDate is in the YYYYMMDDHHMMSSZ
// form that openssl ca takes, and extensions becomes the -extfile text.
struct SignerSpec {
    const char* name;
    const char* password;
    const char* subject;
    const char* serialHex;
    const char* endDate;
    const char* extensions;
};

// The order matters: Ana() and Bea() take entries 0 and 1, and Install copies them into the store
// in that order.
const SignerSpec kSigners[] = {
    {"ana", "ana-secret", "/CN=Ana Test/SN=Test/GN=Ana/serialNumber=12345678Z", "0100000005",
     "20300615133000Z",
     "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation\n"
     "1.3.6.1.4.1.18332.40=ASN1:UTF8String:qualified\n1.3.6.1.4.1.18332.19=ASN1:UTF8String:ID-ANA-"
     "1\n"},
    {"bea", "bea-secret", "/CN=Bea Test/SN=Other/serialNumber=87654321X", "0200000005",
     "20310101000000Z",
     "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation\n"},
};

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Makes a key and a request, has the root sign it with a fixed start date, then exports key,
// certificate and root into <name>.p12. The && chain stops at the first failed step and returns
// false. The working folder must be dir, because the ca.cnf paths are relative.
bool MakeSigner(const fs::path& dir, const SignerSpec& s) {
    const std::string d = dir.string() + "/";
    const std::string name = s.name;
    WriteText(dir / (name + ".ext"), s.extensions);
    // Rewritten for each signer, so each certificate gets its chosen serial instead of the one
    // after the previous signer's.
    WriteText(dir / "serial", std::string(s.serialHex) + "\n");
    return RunProgram({"openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout",
                       d + name + ".key", "-out", d + name + ".csr", "-subj", s.subject}) == 0 &&
           RunProgram({"openssl",         "ca",         "-batch",          "-config",
                       d + "ca.cnf",      "-in",        d + name + ".csr", "-out",
                       d + name + ".pem", "-cert",      d + "root.pem",    "-keyfile",
                       d + "root.key",    "-startdate", "20250101000000Z", "-enddate",
                       s.endDate,         "-extfile",   d + name + ".ext", "-notext"}) == 0 &&
           RunProgram({"openssl", "pkcs12", "-export", "-inkey", d + name + ".key", "-in",
                       d + name + ".pem", "-certfile", d + "root.pem", "-certpbe", "NONE", "-name",
                       name, "-passout", std::string("pass:") + s.password, "-out",
                       d + name + ".p12"}) == 0;
}

TestSigner SignerFor(const SignerSpec& s) {
    const std::string d = TestPki::Folder() + "/";
    return {s.name, s.password, d + s.name + ".p12", d + s.name + ".pem"};
}

} // namespace

int RunProgram(const std::vector<std::string>& arguments, std::string* output) {
    // The buffer starts zeroed, so output is the captured text up to the first NUL byte within 64
    // KiB.
    std::vector<char> buffer(1 << 16);
    int code = platform::RunAndCapture(arguments, buffer.data(), buffer.size());
    if (output != nullptr)
        *output = buffer.data();
    return code;
}

const std::string& TestPki::Folder() {
    // Fixed on the first call from the working folder at that moment; Ensure's later change of
    // folder does not move it.
    static const std::string folder = (fs::current_path() / "pki").string();
    return folder;
}

std::string TestPki::Root() {
    return Folder() + "/root.pem";
}
TestSigner TestPki::Ana() {
    return SignerFor(kSigners[0]);
}
TestSigner TestPki::Bea() {
    return SignerFor(kSigners[1]);
}

bool TestPki::Ensure() {
    const fs::path folder = Folder();
    if (fs::exists(folder / "complete"))
        return true;
    // Made aside and renamed, so a test never sees half of it.
    // Test processes may run side by side: each makes its own and the first
    // to finish puts it in place.
    const fs::path work = folder.string() + ".making-" + std::to_string(std::random_device{}());
    fs::remove_all(work);
    fs::create_directories(work / "issued");
    WriteText(work / "ca.cnf", kCaConfig);
    WriteText(work / "index.txt", "");
    const std::string d = work.string() + "/";
    if (RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                    d + "root.key", "-out", d + "root.pem", "-subj",
                    "/CN=Bridge Test Root/O=Corvane Tests", "-days", "7300", "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext",
                    "keyUsage=critical,keyCertSign,cRLSign"}) != 0)
        return false;
    // openssl ca resolves its folders from the working folder; run it there.
    const fs::path previous = fs::current_path();
    // The working folder is process-wide. It is put back right after the loop, before the result
    // is checked, so a failed signer does not leave the process inside work.
    fs::current_path(work);
    bool made = true;
    // After the first failure made is false, and the remaining signers are not attempted.
    for (const auto& spec : kSigners)
        made = made && MakeSigner(work, spec);
    fs::current_path(previous);
    if (!made)
        return false;
    WriteText(work / "complete", "");
    std::error_code error;
    // If another process has already renamed its set into place, this rename fails. This copy is
    // then removed, and the check below finds the other process's marker.
    fs::rename(work, folder, error);
    if (error)
        fs::remove_all(work, error);
    return fs::exists(folder / "complete");
}

// The store is emptied so it holds only the two signers. The trust folder is kept, so the root
// copy must overwrite.
bool TestPki::Install(const std::string& home) {
    if (!Ensure())
        return false;
    const fs::path store = fs::path(home) / "jre/store";
    const fs::path trust = fs::path(home) / "jre/trust";
    fs::remove_all(store);
    fs::create_directories(store);
    fs::create_directories(trust);
    fs::copy_file(Ana().p12, store / "chain-000001.p12");
    fs::copy_file(Bea().p12, store / "chain-000002.p12");
    fs::copy_file(Root(), trust / "bridge-test-root.pem", fs::copy_options::overwrite_existing);
    return true;
}

} // namespace bridge::test

namespace bridge::test {

AuthoritySigner IssueFromAuthority(const std::string& home) {
    AuthoritySigner result;
    // A path fixed at build time. When no file is there, the result stays unavailable and the
    // caller skips.
    const std::string command = BRIDGE_AUTHORITY_COMMAND;
    if (!fs::exists(command))
        return result;
    const std::string data = home + "/authority-data";
    const std::string p12 = home + "/carla.p12";
    // The issued file is reused between runs. It is written under .new and renamed only after a
    // successful issue, so a failed issue leaves no file for a later run to pick up.
    if (!fs::exists(p12)) {
        std::string output;
        if (RunProgram({command, "issue", "--data", data, "--out", p12 + ".new", "--password",
                        "carla-secret", "--cn", "Carla Autoridad", "--givenName", "Carla",
                        "--surname", "Autoridad", "--serialNumber", "11111111H",
                        "--ext.1.3.6.1.4.1.18332.40", ""},
                       &output) != 0) {
            ADD_FAILURE() << "authority issue: " << output;
            return result;
        }
        fs::rename(p12 + ".new", p12);
    }
    std::string output;
    // Runs on every call, also when the file was reused, so the authority's root is trusted in
    // this home.
    if (RunProgram({command, "trust", "--data", data, "--home", home}, &output) != 0) {
        ADD_FAILURE() << "authority trust: " << output;
        return result;
    }
    result.available = true;
    result.signer = {"carla", "carla-secret", p12, ""};
    return result;
}

} // namespace bridge::test
