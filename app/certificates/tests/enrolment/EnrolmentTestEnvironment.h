#pragma once
// The one engine and the one local authority of the enrolment test program,
// made on first use: the authority serves on loopback; the home trusts its
// root, and its engine settings send enrolment look-ups, requests, renewals
// and renewal contracts to the authority's HTTPS port, where its web server
// (stylesheets, fee page) is too. Admin() reaches the authority's admin
// interface (install chains with the validity a case needs, request files
// of the registration office, issue pending requests).

#include "app/services/CorvaneServices.h"
#include "app/settings/ApplicationPaths.h"
#include "bridge/tests/AuthorityServer.h"
#include "bridge/tests/EngineTestSupport.h"
#include "bridge/tests/TestFiles.h"
#include "bridge/tests/TestPki.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace enroltest {

namespace fs = std::filesystem;
using bridge::test::ReadFile;
using bridge::test::WriteFile;

struct Environment {
    std::string home;
    std::unique_ptr<bridge::test::AuthorityServer> authority;
    CorvaneServices services;
    bool ready = false;
};

inline Environment& Env0() {
    static Environment env = [] {
        Environment e;
        e.home = bridge::test::TestHome();
        e.authority = std::make_unique<bridge::test::AuthorityServer>(
            BRIDGE_AUTHORITY_COMMAND, e.home + "/authority-data", e.home + "/authority.log");
        return e;
    }();
    return env;
}

// A POST to the admin interface with the token; fields "name=value". The
// answer's body, or nothing (a failure of the test). With headers, the
// answer's header lines land there.
inline std::optional<std::string> Admin(const std::string& call,
                                        const std::vector<std::string>& fields,
                                        const std::string& outputFile = {},
                                        std::string* headers = nullptr) {
    std::vector<std::string> args = Env0().authority->AdminCall(call);
    for (const std::string& field : fields)
        args.insert(args.end(), {"--data-urlencode", field});
    if (!outputFile.empty())
        args.insert(args.end(), {"-o", outputFile, "-D", "-"});
    std::string output;
    if (bridge::test::RunProgram(args, &output) != 0) {
        ADD_FAILURE() << call << ": " << output;
        return std::nullopt;
    }
    if (headers != nullptr)
        *headers = output;
    return output;
}

inline Environment& Env() {
    static Environment& env = []() -> Environment& {
        Environment& e = Env0();
        if (!e.authority->ready())
            return e;
        const std::string tls = e.authority->Subscribers(); // ends in "/"
        WriteFile(e.home + "/jre/engine.properties",
                  "enrollment.request.url=" + tls + "enrollment/request\n" +
                      "enrollment.lookup.url=" + tls + "enrollment/lookup\n" +
                      "enrollment.renewal.url=" + tls + "enrollment/renewal\n" +
                      "renewal.contract.url=" + tls + "renovaciones/solicitud\n" +
                      "authority.web.url=" + tls + "\n" + "ocsp.url=" + e.authority->Admin() +
                      "ocsp\n");
        fs::create_directories(e.home + "/jre/data");
        fs::create_directories(e.home + "/jre/store");
        const bool trusted = Admin("trust", {"home=" + e.home}).has_value();
        EXPECT_NE(bridge::test::OpenTestSession(), nullptr);
        e.services = CorvaneServices::Create("Kelvora", "Corvane v. 1.0.0");
        e.ready = trusted && e.services.storeService() != nullptr;
        return e;
    }();
    return env;
}

// A chain issued by the authority into the home's store; fields as the
// authority's ("cn=..", "days=..", "ext.OID=..").
inline bool Install(const std::string& password, std::vector<std::string> fields) {
    fields.push_back("home=" + Env().home);
    fields.push_back("password=" + password);
    return Admin("install", fields).has_value();
}

inline std::string SettingsFile() {
    return ApplicationPaths::Current().settingsFile;
}

} // namespace enroltest
