// The exports over a folder source, as an updater program calls them.
#include "renewkit/UpdUtils.h"
#include "renewkit/tests/helpers/UpdateWorld.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/Path.h"
#include "platform/Registry.h"
#include "platform/RegistryProxyDefaults.h"
#include "renewkit/TUpd.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace renewkit::test {
namespace {

// The protocol value these tests pass for a source that is a folder of versions.
constexpr uint32_t kFolder = 0;

// Before Init there is no session, so each export answers 0 and sends no notification.
TEST(RenewKitSession, NoSessionAnswersNothing) {
    UpdateWorld world;
    UpdaterHost& host = world.Host();
    EXPECT_EQ(host.CheckDownload(), 0);
    EXPECT_EQ(host.CheckInstall(), 0);
    EXPECT_EQ(host.Download(), 0);
    EXPECT_EQ(host.Install(), 0);
    host.Cancel();
    host.End();
    // seen records every notification, so an empty list means none was sent.
    EXPECT_TRUE(world.seen.empty());
}

// configDir is passed as the library folder and holds no libtaskplay.so, so Init reports exactly
// one error naming that path and opens no session.
TEST(RenewKitSession, MissingLibraryFolderCreatesNoSession) {
    UpdateWorld world;
    world.WriteConfig({{"A"}});
    world.AddVersion("A", "1.0.1");
    world.Host().Init(world.password, world.configDir, world.configName, world.configDir, 1,
                      kFolder);
    ASSERT_EQ(world.Errors().size(), 1u);
    EXPECT_EQ(world.Errors()[0],
              "No se ha encontrado la libreria " + world.configDir + "/libtaskplay.so");
    EXPECT_EQ(world.Host().CheckDownload(), 0) << "no session was opened";
}

// The low 16 bits of 0x00070001 are 1, the INI kind, and those of 0xFFFF0000 are 0, kFolder.
TEST(RenewKitSession, KindAndProtocolAreTheLowHalves) {
    UpdateWorld world;
    world.WriteConfig({{"A"}});
    world.AddVersion("A", "1.1");
    // Upper halves set: still an INI configuration and a folder source.
    world.Host().Init(world.password, world.configDir, world.configName, RENEWKIT_LIBRARY_FOLDER,
                      0x00070001u, 0xFFFF0000u);
    // Download answers 1 only when it got the version, and here 1.1 is unpacked.
    EXPECT_EQ(world.Host().Download(), 1) << testing::PrintToString(world.Errors());
    EXPECT_TRUE(fs::exists(world.local + "/A/1.1/update.scr"));
}

// A configuration listing no applications.
TEST(RenewKitSession, WithoutApplicationsEverythingAnswersNo) {
    UpdateWorld world;
    world.WriteConfig({});
    world.Init(kFolder);
    EXPECT_EQ(world.Host().CheckDownload(), 0);
    EXPECT_EQ(world.Host().CheckInstall(), 0);
    EXPECT_EQ(world.Host().Download(), 0);
    EXPECT_EQ(world.Host().Install(), 0);
    // The local folder is created at Init even when there is nothing to fetch.
    EXPECT_TRUE(fs::is_directory(world.local)) << "PathUpdateFiles is made at the start";
}

// The entry gives DownVer and InstallVer 1.0.1, so only 1.0.2 and 1.0.10 are new.
TEST(RenewKitSession, DownloadsUnpacksInstallsAndStoresAtEnd) {
    UpdateWorld world;
    world.WriteConfig({{"A", "1.0.1", "1.0.1"}});
    world.AddVersion("A", "1.0.1");
    world.AddVersion(
        "A", "1.0.2",
        {{{"payload.txt", "A two\n"}, {"lib/data.bin", std::string(1000, 'd')}}, "", true});
    // 1.0.10 is newer than 1.0.2 by fields, even though as text it sorts before it.
    world.AddVersion("A", "1.0.10");
    UpdaterHost& host = world.Host();
    world.Init(kFolder);
    // There is something to download but nothing local to install yet.
    EXPECT_EQ(host.CheckDownload(), 1);
    EXPECT_EQ(host.CheckInstall(), 0);
    ASSERT_EQ(host.Download(), 1) << testing::PrintToString(world.Errors());
    std::string v2 = world.local + "/A/1.0.2/";
    EXPECT_EQ(ReadFile(v2 + "payload.txt"), "A two\n");
    EXPECT_EQ(ReadFile(v2 + "lib/data.bin"), std::string(1000, 'd'));
    EXPECT_FALSE(fs::exists(v2 + "update.zip")) << "the archive is removed";
    EXPECT_TRUE(fs::exists(v2 + "update.zip.manifest")) << "kept for the install's check";
    EXPECT_TRUE(fs::exists(v2 + "update.zip.manifest.p7s"));
    // Every entry left under A must be a version name, so no temporary work folder may remain.
    for (const auto& entry : fs::directory_iterator(world.local + "/A"))
        EXPECT_TRUE(IsVersionName(entry.path().filename().string()))
            << entry.path() << ": no work folder left behind";
    // The folder's mode must be exactly 0700.
    EXPECT_EQ(fs::status(world.local).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(world.local + "/A/1.0.1")) << "1.0.1 was already downloaded";
    EXPECT_EQ(host.CheckDownload(), 0);
    EXPECT_EQ(host.CheckInstall(), 1);

    ASSERT_EQ(host.Install(), 1) << testing::PrintToString(world.Errors());
    // A.txt ends with the text of 1.0.10's script, so that script ran last.
    EXPECT_EQ(ReadFile(world.target + "/A.txt"), "A 1.0.10\n")
        << "1.0.2 then 1.0.10 ran, in version order";
    EXPECT_EQ(host.CheckInstall(), 0);
    // Versions reach the registry only at End.
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.0.1") << "nothing is stored before endUpdate";
    host.End();
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.0.10");
    EXPECT_EQ(world.ReadVersion("A", "InstallVer"), "1.0.10");

    // The scripts' notifications: begin with the description, progress per
    // line, the LOG text, end.
    // The LOG text stays in the record for the line progress after it.
    std::vector<std::string> descriptions, logs;
    // previous holds the text of the notification before, so each run of "installing" progress is
    // counted only once, for one version.
    std::string previous;
    for (const auto& s : world.seen) {
        // A begin notification carries the script's APPL description; the version is appended from
        // the record.
        if (s.message == UPD_SCRIPT_BEGIN)
            descriptions.push_back(s.Text() + " " + s.record.version);
        if (s.message == UPD_SCRIPT_PROGRESS && s.Text() == "installing" &&
            previous != "installing")
            logs.push_back(s.record.version);
        previous = s.Text();
    }
    EXPECT_EQ(descriptions,
              (std::vector<std::string>{"Update A 1.0.2 1.0.2", "Update A 1.0.10 1.0.10"}));
    EXPECT_EQ(logs, (std::vector<std::string>{"1.0.2", "1.0.10"}));
}

// The record as bytes: offsets, little-endian counts, zero padding.
TEST(RenewKitSession, NotificationRecordsByteForByte) {
    // A three-line script: APPL sets the description, LOG sets the message text and REM adds only
    // a line, so the maximum is 3.
    UpdateWorld world;
    world.WriteConfig({{"Appl"}});
    world.AddVersion("Appl", "2.1", {{}, "APPL|Desc\nLOG|hello\nREM|x\n", true});
    world.Init(kFolder);
    ASSERT_EQ(world.Host().Download(), 1);
    ASSERT_EQ(world.Host().Install(), 1);

    auto expected = [](const char* app, const char* version, const char* message, uint32_t maximum,
                       uint32_t position) {
        // The 8744-byte record holds the application at offset 0, the version at 512, the text at
        // 544, the maximum at 8736 and the position at 8740, both little-endian, with zeros
        // everywhere else.
        std::vector<unsigned char> bytes(8744, 0);
        std::memcpy(bytes.data(), app, std::strlen(app));
        std::memcpy(bytes.data() + 512, version, std::strlen(version));
        std::memcpy(bytes.data() + 544, message, std::strlen(message));
        for (int i = 0; i < 4; ++i) {
            bytes[8736 + i] = static_cast<unsigned char>(maximum >> (8 * i));
            bytes[8740 + i] = static_cast<unsigned char>(position >> (8 * i));
        }
        return bytes;
    };
    // Begin comes at 0 with the description and progress 1 still shows it; the LOG text then
    // appears at 1 and stays for 2, for 3 and for the end.
    struct Case {
        unsigned message;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {UPD_SCRIPT_BEGIN, expected("Appl", "2.1", "Desc", 3, 0)},
        {UPD_SCRIPT_PROGRESS, expected("Appl", "2.1", "Desc", 3, 1)},
        {UPD_SCRIPT_PROGRESS, expected("Appl", "2.1", "hello", 3, 1)},
        {UPD_SCRIPT_PROGRESS, expected("Appl", "2.1", "hello", 3, 2)},
        {UPD_SCRIPT_PROGRESS, expected("Appl", "2.1", "hello", 3, 3)},
        {UPD_SCRIPT_END, expected("Appl", "2.1", "hello", 3, 3)},
    };
    // Exactly six notifications are expected, no more and no fewer.
    ASSERT_EQ(world.seen.size(), std::size(cases)) << testing::PrintToString(world.Messages());
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(world.seen[i].message, cases[i].message) << "notification " << i;
        std::vector<unsigned char> got(8744);
        // The raw bytes are copied, so the padding after each string is compared too.
        std::memcpy(got.data(), &world.seen[i].record, 8744);
        EXPECT_TRUE(got == cases[i].bytes) << "notification " << i << " differs";
    }
}

// 1.1 is valid; 1.2 has a correctly signed manifest but an archive that is not a ZIP, so it fails
// only when unpacking.
TEST(RenewKitSession, AFailedVersionLeavesNoFolderBehind) {
    UpdateWorld world;
    world.WriteConfig({{"A"}});
    world.AddVersion("A", "1.1");
    // A version whose archive is not a ZIP file, published with a valid manifest.
    fs::create_directories(world.source + "/A/1.2");
    WriteFile(world.source + "/A/1.2/update.zip", "this is not a zip archive");
    world.SignManifest(world.source + "/A/1.2/update.zip", "A", "1.2");
    // notes.txt is not a version name; it must survive, which shows the cleanup removes only what
    // this run made.
    WriteFile(world.local + "/A/notes.txt", "a note"); // no version name: never listed
    world.Init(kFolder);
    // 1.1 was fetched first, yet Download answers 0 because 1.2 failed.
    EXPECT_EQ(world.Host().Download(), 0);
    ASSERT_EQ(world.Errors().size(), 1u);
    EXPECT_EQ(world.Errors()[0],
              "Error al descomprimir archivo " + world.local + "/A/1.2/update.zip");
    EXPECT_FALSE(fs::exists(world.local + "/A/1.2")) << "only what this run made, removed";
    EXPECT_EQ(ReadFile(world.local + "/A/notes.txt"), "a note");

    // 1.1 installs; nothing is listed for 1.2.
    world.seen.clear();
    // The 1.1 already fetched is still installed.
    EXPECT_EQ(world.Host().Install(), 1) << testing::PrintToString(world.Errors());
    EXPECT_TRUE(world.Errors().empty());
    EXPECT_EQ(ReadFile(world.target + "/A.txt"), "A 1.1\n");
    world.Host().End();
    // The download failed as a whole: DownVer stays; 1.1 itself installed.
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.0.0.0");
    EXPECT_EQ(world.ReadVersion("A", "InstallVer"), "1.1");
}

// B's version has no signed manifest, so its download is refused after A's has succeeded.
TEST(RenewKitSession, DownloadFailingOnTheSecondApplicationKeepsTheFirst) {
    UpdateWorld world;
    world.WriteConfig({{"A"}, {"B"}});
    world.AddVersion("A", "1.1");
    world.AddVersion("B", "1.1", {{}, "", false}); // unsigned: refused
    world.Init(kFolder);
    EXPECT_EQ(world.Host().Download(), 0);
    ASSERT_EQ(world.Errors().size(), 1u);
    // The last notification is about B, the application that failed.
    EXPECT_EQ(std::string(world.seen.back().record.application), "B");
    EXPECT_NE(world.Errors()[0].find("manifiesto firmado"), std::string::npos) << world.Errors()[0];
    // Before End nothing is stored; after End, A's DownVer becomes 1.1 while B's keeps its
    // default.
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.0.0.0");
    world.Host().End();
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.1");
    EXPECT_EQ(world.ReadVersion("B", "DownVer"), "1.0.0.0");
}

// An Install that installs the application named renewkit returns there, and the applications
// after it wait for the next call.
TEST(RenewKitSession, RenewkitInstalledEndsTheCall) {
    struct Case {
        const char* name;
        std::vector<Application> apps;
        std::vector<std::string> firstCall;  // targets written by the first install
        std::vector<std::string> secondCall; // and by the next
    } cases[] = {
        {"A then renewkit", {{"A"}, {"renewkit"}}, {"A", "renewkit"}, {}},
        {"renewkit first", {{"renewkit"}, {"A"}}, {"renewkit"}, {"A"}},
    };
    for (const auto& c : cases) {
        UpdateWorld world;
        world.WriteConfig(c.apps);
        for (const auto& app : c.apps)
            world.AddVersion(app.name, "1.1");
        world.Init(kFolder);
        ASSERT_EQ(world.Host().Download(), 1) << c.name;
        EXPECT_EQ(world.Host().Install(), 1) << c.name;
        for (const auto& app : c.firstCall)
            EXPECT_TRUE(fs::exists(world.target + "/" + app + ".txt")) << c.name << " " << app;
        for (const auto& app : c.secondCall)
            EXPECT_FALSE(fs::exists(world.target + "/" + app + ".txt")) << c.name << " " << app;
        // The second call is also expected to answer 1; in the first case secondCall is empty, so
        // nothing more is checked.
        EXPECT_EQ(world.Host().Install(), 1) << c.name;
        for (const auto& app : c.secondCall)
            EXPECT_TRUE(fs::exists(world.target + "/" + app + ".txt")) << c.name << " " << app;
        world.Host().End();
        for (const auto& app : c.apps)
            EXPECT_EQ(world.ReadVersion(app.name, "InstallVer"), "1.1") << c.name;
    }
}

// Each case prepares the source and optional settings, then expects either a fetched 1.1 or
// exactly one error holding the given text, with the local A folder left empty.
TEST(RenewKitSession, ArchivesAreRefusedBeforeUnpacking) {
    struct Case {
        const char* name;
        std::function<void(UpdateWorld&)> prepare;
        std::map<std::string, std::string> settings;
        bool downloaded;
        const char* error; // part of the error text
    };
    // The suffix, under the source folder, of version 1.1's archive.
    const std::string zipOf11 = "/A/1.1/update.zip";
    const Case cases[] = {
        {"no manifest",
         [](UpdateWorld& w) {
             w.AddVersion("A", "1.1", {{}, "", false});
         },
         {},
         false,
         "manifiesto firmado"},
        {"archive changed after signing",
         [&](UpdateWorld& w) {
             // Publishes a signed 1.1 and keeps its manifest and signature, then republishes with
             // another payload and puts the old files back, so the archive no longer matches the
             // manifest's hash.
             w.AddVersion("A", "1.1");
             std::string manifest = ReadFile(w.source + zipOf11 + ".manifest");
             std::string signature = ReadFile(w.source + zipOf11 + ".manifest.p7s");
             w.AddVersion("A", "1.1", {{{"payload.txt", "evil"}}, "", false});
             WriteFile(w.source + zipOf11 + ".manifest", manifest);
             WriteFile(w.source + zipOf11 + ".manifest.p7s", signature);
         },
         {},
         false,
         "SHA-256"},
        {"an older version's archive and manifest (rollback)",
         [&](UpdateWorld& w) {
             // 1.0.5's signed files are copied under 1.1, so the manifest names a version other
             // than the folder's.
             w.AddVersion("A", "1.0.5");
             fs::create_directories(w.source + "/A/1.1");
             for (const char* name :
                  {"update.zip", "update.zip.manifest", "update.zip.manifest.p7s"})
                 fs::copy_file(w.source + "/A/1.0.5/" + name, w.source + "/A/1.1/" + name);
             fs::remove_all(w.source + "/A/1.0.5");
         },
         {},
         false,
         "otra versión"},
        {"another application's archive and manifest",
         [&](UpdateWorld& w) {
             // B's signed files are placed under A, so the manifest names another application.
             w.AddVersion("B", "1.1");
             fs::create_directories(w.source + "/A/1.1");
             for (const char* name :
                  {"update.zip", "update.zip.manifest", "update.zip.manifest.p7s"})
                 fs::copy_file(w.source + "/B/1.1/" + name, w.source + "/A/1.1/" + name);
         },
         {},
         false,
         "otra aplicación"},
        {"manifest signed by another subscriber of the same authority",
         [&](UpdateWorld& w) {
             w.AddVersion("A", "1.1");
             std::string manifest = w.source + zipOf11 + ".manifest";
             // The manifest is re-signed by another subscriber of the same authority; the expected
             // error is about the signer's usage.
             w.SignAsOtherSubscriber(manifest, manifest + ".p7s");
         },
         {},
         false,
         "no tiene el uso"},
        {"the pinned signer without the usage asked for",
         [](UpdateWorld& w) { w.AddVersion("A", "1.1"); },
         {{"SignerUsage", "1.3.6.1.5.5.7.3.4"}},
         false,
         "no tiene el uso 1.3.6.1.5.5.7.3.4"},
        {"another signer pinned",
         [](UpdateWorld& w) { w.AddVersion("A", "1.1"); },
         {{"SignerKeyId", "00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff:00:11:22:33"}},
         false,
         "no es el configurado"},
        {"no signer pinned",
         [](UpdateWorld& w) { w.AddVersion("A", "1.1"); },
         {{"SignerKeyId", ""}},
         false,
         "SignerKeyId"},
        {"manifest signed by a key nobody certified",
         [&](UpdateWorld& w) {
             w.AddVersion("A", "1.1");
             std::string manifest = w.source + zipOf11 + ".manifest";
             // Signed by a key no certificate vouches for.
             ASSERT_TRUE(w.key.Sign(manifest));
         },
         {},
         false,
         "no es válida"},
        {"the old signature over the archive, not asked for",
         [&](UpdateWorld& w) {
             // Only the archive itself is signed, without a manifest, which is refused unless
             // AcceptArchiveSignature is set, as in the next case.
             w.AddVersion("A", "1.1", {{}, "", false});
             w.SignAsOtherSubscriber(w.source + zipOf11, w.source + zipOf11 + ".p7s");
         },
         {},
         false,
         "manifiesto firmado"},
        {"the old signature over the archive, asked for",
         [&](UpdateWorld& w) {
             w.AddVersion("A", "1.1", {{}, "", false});
             w.SignAsOtherSubscriber(w.source + zipOf11, w.source + zipOf11 + ".p7s");
         },
         {{"AcceptArchiveSignature", "True"}},
         true,
         ""},
        {"check turned off",
         [](UpdateWorld& w) {
             // With VerifySignature off, an unsigned version is fetched.
             w.AddVersion("A", "1.1", {{}, "", false});
         },
         {{"VerifySignature", "False"}},
         true,
         ""},
        {"zip slip",
         [&](UpdateWorld& w) {
             // The zip tool runs from inner with "../escaped.txt" as a member path, and the
             // manifest is signed correctly, so any refusal comes from unpacking.
             std::string zip = w.source + zipOf11;
             fs::create_directories(w.source + "/A/1.1");
             fs::create_directories(w.local + "-z/inner");
             WriteFile(w.local + "-z/escaped.txt", "out");
             WriteFile(w.local + "-z/inner/update.scr", "APPL|x\n");
             ASSERT_EQ(
                 RunTool({"zip", "-q", zip, "update.scr", "../escaped.txt"}, w.local + "-z/inner"),
                 0);
             w.SignManifest(zip, "A", "1.1");
         },
         {},
         false,
         "Error al descomprimir archivo"},
    };
    for (const auto& c : cases) {
        UpdateWorld world;
        // The case's settings are written into the configuration alongside A.
        world.WriteConfig({{"A"}}, c.settings);
        c.prepare(world);
        world.Init(kFolder);
        EXPECT_EQ(world.Host().Download(), c.downloaded ? 1 : 0) << c.name;
        if (c.downloaded) {
            EXPECT_TRUE(world.Errors().empty()) << c.name;
            EXPECT_TRUE(fs::exists(world.local + "/A/1.1/update.scr")) << c.name;
            EXPECT_EQ(world.Host().Install(), 1) << c.name;
        } else {
            ASSERT_EQ(world.Errors().size(), 1u) << c.name;
            EXPECT_NE(world.Errors()[0].find(c.error), std::string::npos)
                << c.name << ": " << world.Errors()[0];
            // After any refusal, nothing is left under the local A folder.
            EXPECT_TRUE(fs::is_empty(world.local + "/A")) << c.name << ": nothing left";
            EXPECT_FALSE(fs::exists(world.local + "/escaped.txt")) << c.name;
        }
    }
}

// Each case downloads 1.1 properly, changes the local folder, then expects Install to refuse and
// the tampered version's script never to begin.
TEST(RenewKitSession, InstallChecksWhatSitsInTheLocalFolderAgain) {
    struct Case {
        const char* name;
        std::function<void(UpdateWorld&, const std::string& folder)> tamper;
        const char* refused; // the version whose script must not run
        const char* error;
    } cases[] = {
        {"a planted version without manifest",
         [](UpdateWorld& w, const std::string&) {
             // A version folder holding a script but no manifest.
             fs::create_directories(w.local + "/A/9.9");
             WriteFile(w.local + "/A/9.9/update.scr", "APPL|planted\n");
         },
         "9.9", "falta el manifiesto firmado"},
        {"a version folder renamed to a newer version",
         [](UpdateWorld& w, const std::string& folder) { fs::rename(folder, w.local + "/A/9.9"); },
         "9.9", "otra versión"},
        {"a manifest whose signature was swapped",
         [](UpdateWorld& w, const std::string& folder) {
             w.SignAsOtherSubscriber(folder + "update.zip.manifest",
                                     folder + "update.zip.manifest.p7s");
         },
         "1.1", "no tiene el uso"},
    };
    for (const auto& c : cases) {
        UpdateWorld world;
        world.WriteConfig({{"A"}});
        world.AddVersion("A", "1.1");
        world.Init(kFolder);
        ASSERT_EQ(world.Host().Download(), 1) << c.name;
        c.tamper(world, world.local + "/A/1.1/");
        EXPECT_EQ(world.Host().Install(), 0) << c.name;
        ASSERT_FALSE(world.Errors().empty()) << c.name;
        EXPECT_NE(world.Errors().back().find(c.error), std::string::npos)
            << c.name << ": " << world.Errors().back();
        // No begin notification may carry the refused version.
        for (const auto& s : world.seen)
            EXPECT_FALSE(s.message == UPD_SCRIPT_BEGIN &&
                         std::string(s.record.version) == c.refused)
                << c.name << ": the script of " << c.refused << " ran";
    }
}

// The local folder must be a real directory of mode 0700: a missing one is created with that mode,
// a folder open to all is refused, and a link is refused even when its target is private.
TEST(RenewKitSession, TheLocalUpdateFolderMustBePrivate) {
    struct Case {
        const char* name;
        std::function<void(const std::string& local)> prepare;
        bool accepted;
    } cases[] = {
        {"missing: made 0700", [](const std::string& local) { fs::remove_all(local); }, true},
        {"open to others", [](const std::string& local) { fs::permissions(local, fs::perms::all); },
         false},
        {"a link to a private folder",
         [](const std::string& local) {
             fs::rename(local, local + "-real");
             fs::create_directory_symlink(local + "-real", local);
         },
         false},
    };
    for (const auto& c : cases) {
        UpdateWorld world;
        world.WriteConfig({{"A"}});
        world.AddVersion("A", "1.1");
        c.prepare(world.local);
        world.Init(kFolder);
        // Without a session every call answers 0.
        EXPECT_EQ(world.Host().CheckDownload(), c.accepted ? 1 : 0) << c.name;
        if (c.accepted) {
            // symlink_status looks at the path itself and does not follow a link.
            EXPECT_EQ(fs::symlink_status(world.local).permissions() & fs::perms::all,
                      fs::perms::owner_all)
                << c.name;
        }
    }
}

// Fifty LOG lines come before the COPY, so a cancel at position 5 must stop the script before it
// copies.
TEST(RenewKitSession, CancelDuringAScript) {
    UpdateWorld world;
    world.WriteConfig({{"A"}});
    std::string lines = "APPL|long\n";
    for (int i = 0; i < 50; ++i)
        lines += "LOG|line " + std::to_string(i) + "\n";
    lines += "COPY|<UPDATEDIR>payload.txt;" + world.target + "/A.txt;1\n";
    world.AddVersion("A", "1.1", {{}, lines, true});
    world.Init(kFolder);
    ASSERT_EQ(world.Host().Download(), 1);
    // onSeen runs on each notification during Install, so Cancel is called from inside the script
    // run.
    world.onSeen = [&](const Seen& s) {
        if (s.message == UPD_SCRIPT_PROGRESS && s.record.position == 5)
            world.Host().Cancel();
    };
    EXPECT_EQ(world.Host().Install(), 0);
    EXPECT_TRUE(world.Errors().empty()) << "a cancel is no error";
    // The COPY line, the script's last, never ran.
    EXPECT_FALSE(fs::exists(world.target + "/A.txt"));
    uint32_t last = 0;
    for (const auto& s : world.seen)
        if (s.message == UPD_SCRIPT_PROGRESS)
            last = std::max(last, s.record.position);
    // An upper bound of 8 leaves room for a few notifications after the cancel, but not for the
    // rest of the script.
    EXPECT_LT(last, 8u) << "the script stopped right after the cancel";
    world.Host().End();
    // A cancelled install stores no new InstallVer.
    EXPECT_EQ(world.ReadVersion("A", "InstallVer"), "1.0.0.0");
}

// The proxy values come from the Internet Settings registry key; the cases cover both entries, a
// list without entry names (no host for either protocol, though UseProxy stays on), proxies turned
// off, and nothing written.
TEST(RenewKitSession, SettingsAndProxiesReachTheModule) {
    struct Case {
        const char* name;
        std::optional<uint32_t> enable;
        const char* servers;
        bool useProxy;
        const char* httpHost;
        int httpPort;
        const char* ftpHost;
        int ftpPort;
    } cases[] = {
        {"both entries", 1, "http=proxy:8080;ftp=proxy:2121", true, "proxy", 8080, "proxy", 2121},
        {"no entry names", 1, "proxy:8080", true, "", 0, "", 0},
        {"turned off", 0, "http=proxy:8080", false, "", 0, "", 0},
        {"nothing set", std::nullopt, "", false, "", 0, "", 0},
    };
    for (const auto& c : cases) {
        UpdateWorld world;
        // Empty values for these settings let the module's defaults be checked.
        world.WriteConfig({{"A", "1.2", "1.1"}}, {{"PathUpdateFiles", ""},
                                                  {"Host", ""},
                                                  {"User", ""},
                                                  {"TrustAnchorFile", ""},
                                                  {"SignerKeyId", ""}});
        auto key = platform::RegistryKey::Create(platform::kInternetSettingsKey);
        ASSERT_TRUE(key.ok());
        // In the nullopt case neither value is written.
        if (c.enable) {
            ASSERT_TRUE(key->WriteDword("ProxyEnable", *c.enable).ok());
            ASSERT_TRUE(key->WriteString("ProxyServer", c.servers).ok());
        }
        SessionOptions options;
        options.password = "pw";
        options.configPath = world.configDir;
        options.configName = world.configName;
        options.libraryFolder = RENEWKIT_LIBRARY_FOLDER;
        options.configKind = 1;
        options.protocol = 2;
        // The session is created directly, not through the exports, so the test can reach its
        // module.
        auto session = TUpd::Create(options);
        ASSERT_TRUE(session.ok()) << session.error().context;
        TUpdModule& module = (*session)->Module();
        EXPECT_EQ(module.UseProxy, c.useProxy) << c.name;
        EXPECT_EQ(module.HTTP_ProxyServer, c.httpHost) << c.name;
        EXPECT_EQ(module.HTTP_ProxyPort, c.httpPort) << c.name;
        EXPECT_EQ(module.FTP_ProxyServer, c.ftpHost) << c.name;
        EXPECT_EQ(module.FTP_ProxyPort, c.ftpPort) << c.name;
        // The defaults of the main section's settings.
        auto program = platform::ExecutablePath();
        ASSERT_TRUE(program.ok());
        EXPECT_EQ(module.LocalDirectory, platform::FolderOf(*program) + "/update/");
        EXPECT_EQ(module.Host, kDefaultHost);
        // User also defaults to kDefaultHost.
        EXPECT_EQ(module.User, kDefaultHost);
        EXPECT_EQ(module.Port, 21);
        EXPECT_EQ(module.ScriptFile, "update.scr");
        EXPECT_EQ(module.UpdateFile, "update.zip");
        EXPECT_FALSE(module.UseAuthentication);
        EXPECT_TRUE(module.VerifySignature);
        EXPECT_EQ(module.SignerKeyId, "");
        EXPECT_EQ(module.SignerUsage, "1.3.6.1.5.5.7.3.3");
        EXPECT_FALSE(module.AcceptArchiveSignature);
        // 8192 << 20 bytes is 8 GiB, the same amount as DUNZIP_DEFAULT_MAX_TOTAL's 8 << 30.
        EXPECT_EQ(module.MaxUnpackedSize, uint64_t(8192) << 20);
        EXPECT_EQ(module.Password, "pw");
        EXPECT_EQ(module.Protocol, 2);
        ASSERT_EQ((*session)->Applications().size(), 1u);
        // These come from the entry {"A", "1.2", "1.1"}: the second field is DownVer and the third
        // InstallVer.
        EXPECT_EQ((*session)->Applications()[0].second.DownVer, "1.2");
        EXPECT_EQ((*session)->Applications()[0].second.InstallVer, "1.1");
    }
}

} // namespace
} // namespace renewkit::test
