#pragma once
// Shared by the certificate dialogs' tests: the engine of the test process
// on its own home (bridge TestHome), and chains issued by the local
// authority, made once per build folder and copied into the home's store.
//
// The chains, in store order (file names chain-00000N.p12), all with the
// password kChainPassword:
//   0 "Ana Niveles"       issued; .40, .42.2, .42.4, .42.3
//   1 "Bea Exportable"    issued; no .40; .41.1
//   2 "Carlos RDE"        issued; .40, .42.3
//   3 "Dora Provisional"  self-signed (pending activation); no .40
//   4 "Eva Lexnet"        issued; .40, .41.1
//   5 "Fran Provisional"  self-signed; .40

#include "app/services/CorvaneServices.h"
#include "bridge/tests/EngineTestSupport.h"
#include "bridge/tests/TestPki.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace certtest {

namespace fs = std::filesystem;

inline constexpr const char* kChainPassword = "clave-de-prueba-1";

struct ChainSpec {
    const char* name;
    std::vector<std::string> fields;
};

inline const std::vector<ChainSpec>& Chains() {
    static const std::vector<ChainSpec> chains = {
        {"Ana Niveles",
         {"--ext.1.3.6.1.4.1.18332.40", "", "--ext.1.3.6.1.4.1.18332.42.2", "",
          "--ext.1.3.6.1.4.1.18332.42.4", "", "--ext.1.3.6.1.4.1.18332.42.3", ""}},
        {"Bea Exportable", {"--ext.1.3.6.1.4.1.18332.41.1", ""}},
        {"Carlos RDE", {"--ext.1.3.6.1.4.1.18332.40", "", "--ext.1.3.6.1.4.1.18332.42.3", ""}},
        {"Dora Provisional", {"--selfSigned", "true"}},
        {"Eva Lexnet", {"--ext.1.3.6.1.4.1.18332.40", "", "--ext.1.3.6.1.4.1.18332.41.1", ""}},
        {"Fran Provisional", {"--selfSigned", "true", "--ext.1.3.6.1.4.1.18332.40", ""}},
    };
    return chains;
}

// The authority's chains, issued once into <working folder>/chains (made
// aside and renamed: test processes run side by side).
inline std::string IssuedChains() {
    const fs::path folder = fs::current_path() / "chains";
    if (fs::exists(folder / "complete"))
        return folder.string();
    const fs::path work = folder.string() + ".making-" + std::to_string(std::random_device{}());
    fs::create_directories(work);
    for (std::size_t i = 0; i < Chains().size(); ++i) {
        std::vector<std::string> command = {
            BRIDGE_AUTHORITY_COMMAND,
            "issue",
            "--data",
            (work / "authority-data").string(),
            "--out",
            (work / ("chain-00000" + std::to_string(i + 1) + ".p12")).string(),
            "--password",
            kChainPassword,
            "--cn",
            Chains()[i].name};
        command.insert(command.end(), Chains()[i].fields.begin(), Chains()[i].fields.end());
        std::string output;
        if (bridge::test::RunProgram(command, &output) != 0) {
            ADD_FAILURE() << "authority issue: " << output;
            return {};
        }
    }
    std::ofstream(work / "complete") << "ok\n";
    std::error_code taken;
    fs::rename(work, folder, taken);
    if (taken)
        fs::remove_all(work);
    return folder.string();
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string StoreFolder() {
    return bridge::test::TestHome() + "/jre/store";
}

// The home's store holds exactly the chains of these indexes.
inline void FillStore(const std::vector<int>& which) {
    const std::string issued = IssuedChains();
    ASSERT_FALSE(issued.empty());
    fs::remove_all(StoreFolder());
    fs::create_directories(StoreFolder());
    for (int i : which) {
        const std::string name = "chain-00000" + std::to_string(i + 1) + ".p12";
        fs::copy_file(issued + "/" + name, StoreFolder() + "/" + name);
    }
}

inline CorvaneServices& Services() {
    static CorvaneServices services = [] {
        EXPECT_NE(bridge::test::OpenTestSession(), nullptr);
        return CorvaneServices::Create("Kelvora", "Corvane v. 1.0.0");
    }();
    return services;
}

} // namespace certtest
