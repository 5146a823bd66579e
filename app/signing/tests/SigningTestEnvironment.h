#pragma once
// The one engine, the one local authority (certification authority and
// time-stamp service) and the home of a signing test program, made on first
// use: the home's store holds, in this order, Ana (qualified, extension .19
// "id-ana"), a provisional self-signed chain, and Bea (not qualified, .19
// "ID-BEA"); the home trusts the authority's root and asks it for time
// stamps ("Timestamp Service", "Timestamp Service eFactura"); the service
// "Sin Servicio" points at a closed port. And the independent checks of
// what the tests leave: openssl cms, openssl ts, pdfsig.

#include "app/services/CorvaneServices.h"
#include "bridge/tests/AuthorityServer.h"
#include "bridge/tests/EngineTestSupport.h"
#include "bridge/tests/TestFiles.h"
#include "bridge/tests/TestPki.h"
#include "platform/ProcessCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace signingtest {

namespace fs = std::filesystem;
using bridge::test::ReadFile;
using bridge::test::WriteFile;

inline constexpr const char* kAnaPassword = "ana-secret";
inline constexpr const char* kProvisionalPassword = "prov-secret";
inline constexpr const char* kBeaPassword = "bea-secret";
inline constexpr int kAna = 0, kProvisional = 1, kBea = 2;

// A program's exit code and its output (standard output and error), up to 1 MiB.
inline int Run(const std::vector<std::string>& arguments, std::string* output = nullptr) {
    std::vector<char> buffer(1 << 20);
    const int code = platform::RunAndCapture(arguments, buffer.data(), buffer.size());
    if (output != nullptr)
        *output = buffer.data();
    return code;
}

struct Environment {
    std::string home;
    std::string authorityData;
    std::string root; // the authority's root, PEM
    std::unique_ptr<bridge::test::AuthorityServer> authority;
    CorvaneServices services;
    bool ready = false;
};

// The environment before the store is filled (the authority serving).
inline Environment& Env0() {
    static Environment env = [] {
        Environment e;
        e.home = bridge::test::TestHome();
        e.authorityData = e.home + "/authority-data";
        e.authority = std::make_unique<bridge::test::AuthorityServer>(
            BRIDGE_AUTHORITY_COMMAND, e.authorityData, e.home + "/authority.log");
        return e;
    }();
    return env;
}

// An admin call of the running authority (POST with its token), through
// curl; fields are "name=value" pairs. What it answered, or nothing.
inline std::optional<std::string> Admin(const std::string& call,
                                        const std::vector<std::string>& fields) {
    if (Env0().authority->Token().empty())
        return std::nullopt;
    std::vector<std::string> args = Env0().authority->AdminCall(call);
    for (const std::string& field : fields)
        args.insert(args.end(), {"--data-urlencode", field});
    std::string output;
    if (Run(args, &output) != 0) {
        ADD_FAILURE() << call << ": " << output;
        return std::nullopt;
    }
    return output;
}

inline Environment& Env() {
    static Environment& env = []() -> Environment& {
        Environment& e = Env0();
        if (!e.authority->ready())
            return e;
        const std::string tsa = e.authority->Admin() + "tsa";
        WriteFile(e.home + "/jre/engine.properties",
                  "timestamp.Timestamp_Service=" + tsa + "\n" +
                      "timestamp.Timestamp_Service_eFactura=" + tsa + "\n" +
                      "timestamp.Sin_Servicio=http://127.0.0.1:9/tsa\n" +
                      "ocsp.url=" + e.authority->Admin() + "ocsp\n" +
                      // Corvane's deployment: the engine's layouts in Spanish.
                      "report.language=es\n");
        const std::string home = "home=" + e.home;
        const bool installed =
            Admin("install", {home, std::string("password=") + kAnaPassword, "cn=Ana Firmante",
                              "givenName=Ana", "surname=Firmante",
                              "ext.1.3.6.1.4.1.18332.40=", "ext.1.3.6.1.4.1.18332.19=id-ana"}) &&
            Admin("install", {home, std::string("password=") + kProvisionalPassword,
                              "cn=Provisional Pendiente", "selfSigned=true"}) &&
            Admin("install", {home, std::string("password=") + kBeaPassword, "cn=Bea Firmante",
                              "ext.1.3.6.1.4.1.18332.19=id-bea"});
        const bool trusted = Admin("trust", {home}).has_value();
        const std::optional<std::string> rootPem = Admin("root", {});
        const bool root = rootPem.has_value();
        e.root = e.home + "/root.pem";
        WriteFile(e.root, rootPem.value_or(""));
        EXPECT_NE(bridge::test::OpenTestSession(), nullptr);
        e.services = CorvaneServices::Create("Kelvora", "Corvane v. 1.0.0");
        e.ready = installed && trusted && root && e.services.signatureService() != nullptr;
        return e;
    }();
    return env;
}

// openssl cms -verify with the authority's root; content: the original of a
// detached signature. The signed content (or the original) lands in
// <signature>.content; the signers' certificates in <signature>.signers.
inline bool OpenSslVerifies(const std::string& signature, const std::string& content = {},
                            std::string* why = nullptr) {
    std::vector<std::string> args = {"openssl",  "cms",
                                     "-verify",  "-binary",
                                     "-inform",  "DER",
                                     "-in",      signature,
                                     "-CAfile",  Env().root,
                                     "-purpose", "any",
                                     "-out",     signature + ".content",
                                     "-signer",  signature + ".signers"};
    if (!content.empty())
        args.insert(args.end(), {"-content", content});
    std::string output;
    const int code = Run(args, &output);
    if (why != nullptr)
        *why = output;
    return code == 0;
}

// How many signer certificates openssl found in the last verification.
inline int SignerCount(const std::string& signature) {
    const std::string pem = ReadFile(signature + ".signers");
    int count = 0;
    for (size_t at = 0; (at = pem.find("BEGIN CERTIFICATE", at)) != std::string::npos; ++at)
        ++count;
    return count;
}

// The time-stamp tokens of a CMS file, each checked by `openssl ts -verify`
// against the signature value it stamps: the number of tokens, and how many
// verified.
struct TokenCheck {
    int tokens = 0;
    int verified = 0;
    std::string detail;
};

inline TokenCheck CheckTimestampTokens(const std::string& signature) {
    TokenCheck check;
    std::string listing;
    if (Run({"openssl", "asn1parse", "-inform", "DER", "-in", signature}, &listing) != 0) {
        check.detail = listing;
        return check;
    }
    const std::string der = ReadFile(signature);
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(listing.substr(start, end - start));
    const std::regex header(R"(^\s*(\d+):d=\s*(\d+)\s+hl=\s*(\d+)\s+l=\s*(\d+))");
    const std::regex hexDump(R"(\[HEX DUMP\]:([0-9A-F]+))");
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("id-smime-aa-timeStampToken") == std::string::npos)
            continue;
        ++check.tokens;
        // The token: the SEQUENCE inside the attribute's SET (two lines on).
        std::smatch m;
        if (i + 2 >= lines.size() || !std::regex_search(lines[i + 2], m, header))
            continue;
        const size_t offset = std::stoul(m[1]), length = std::stoul(m[3]) + std::stoul(m[4]);
        const std::string tokenPath = signature + ".token" + std::to_string(check.tokens);
        WriteFile(tokenPath, der.substr(offset, length));
        // The stamped signature value: the OCTET STRING before the signer's
        // unsigned attributes ("cont [ 1 ]"), the nearest one above.
        std::string value;
        for (size_t j = i; j-- > 0;) {
            if (lines[j].find("cont [ 1 ]") == std::string::npos)
                continue;
            std::smatch v;
            if (j > 0 && std::regex_search(lines[j - 1], v, hexDump))
                value = v[1];
            break;
        }
        std::string bytes;
        for (size_t k = 0; k + 1 < value.size(); k += 2)
            bytes.push_back(static_cast<char>(std::stoi(value.substr(k, 2), nullptr, 16)));
        const std::string valuePath = tokenPath + ".value";
        WriteFile(valuePath, bytes);
        std::string output;
        if (!bytes.empty() && Run({"openssl", "ts", "-verify", "-token_in", "-in", tokenPath,
                                   "-data", valuePath, "-CAfile", Env().root},
                                  &output) == 0)
            ++check.verified;
        else
            check.detail += output;
    }
    return check;
}

// pdfsig's report on a signed PDF (it exits 0 even on a bad digest: read it).
inline std::string PdfsigReport(const std::string& pdf) {
    std::string report;
    Run({"pdfsig", pdf}, &report);
    return report;
}

} // namespace signingtest
