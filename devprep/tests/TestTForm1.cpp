// devprep's window, headless: the drive list, enabling a drive and the
// install of the package beside the program, the "INT" mode.
#include "devprep/DevprepIds.h"
#include "devprep/tests/DevprepFixture.h"

#include <set>
#include <sys/stat.h>

namespace devprep::test {
namespace {

using namespace devprep::ids;

// Each test builds a fresh window over the fixture's scratch world. The members below are also
// what the tests expect to find unpacked, and the fields collect what the window showed after
// Iniciar.
class TForm1Test : public DevprepFixture {
protected:
    // One stick E: (label "CORVANE") and the package with folders.
    void SetUp() override {
        DevprepFixture::SetUp();
        // The label link carries its blanks as \x20 escapes, the way /dev/disk/by-label writes
        // them. The list is expected to show CORVANE with the escapes decoded and the blanks
        // trimmed.
        stick = Stick("stick", "\\x20CORVANE\\x20\\x20", "sdz1");
        // C: is a fixed drive and must stay out of the list, so E: is entry 0.
        Drives("C: fixed " + scratch.path() + "\nE: removable " + stick + " /dev/sdz1\n");
        // The sizes add up to 70033 bytes: 70000 for corvane, 9 for the jar, 16 for the language
        // file and 8 for README. The progress checks compare against this total.
        members = {{"corvane", std::string(70000, 'c')},
                   {"jre/lib/kelvora_crypto.jar", "jar bytes"},
                   {"jre/bincv/language/Corvane_en.lang", "string 316 \"en\"\n"},
                   {"README", "Corvane\n"}};
    }

    // Runs the window: selects the first entry, enables it, closes.
    void InstallOnFirstEntry(std::vector<std::string> arguments = {}) {
        TForm1 form(DevprepResources(), Setup(std::move(arguments)));
        form.ObserveProgress = [this](const std::string& name, uint64_t position, uint64_t max) {
            progress.push_back({name, position, max});
        };
        // The steps run in this order inside DoModal. The Do step comes after Iniciar, so it reads
        // the window once the install has returned.
        backend.On(IDD_FORM1)
            .Select(IDC_LUNIDADES, 0)
            .Click(IDC_BINICIAR)
            .Do([this](ui::Dialog& dialog) {
                finalText = dialog.Text(IDC_LFILEINSTALL);
                finalPosition = dialog.Position(IDC_PROGRESSBAR1);
                enabledAfter = dialog.IsEnabled(IDC_BINICIAR);
            })
            .Click(IDC_BSALIR);
        // Closing with Salir ends the modal loop with kIdCancel.
        EXPECT_EQ(form.DoModal(), ui::kIdCancel);
    }

    // One ObserveProgress report: the member being unpacked, the bytes done so far and the total.
    struct Event {
        std::string name;
        uint64_t position;
        uint64_t max;
    };
    std::string stick;
    std::vector<std::pair<std::string, std::string>> members;
    std::vector<Event> progress;
    std::string finalText;
    // Starts at -1, so a Do step that never ran fails the check against 100.
    int finalPosition = -1;
    bool enabledAfter = false;
};

TEST_F(TForm1Test, ListsRemovableDrivesWithTheirLabels) {
    const std::string empty = scratch / "empty";
    fs::create_directories(empty);
    // texts is the list as shown, top to bottom, and withDrive says for each entry whether a
    // volume was found. A missing folder (none) is listed by its root alone, without a volume; a
    // folder with no label link shows []; fixed and CD drives are left out.
    struct Case {
        const char* name;
        std::string table;
        std::vector<std::string> texts;
        std::vector<bool> withDrive;
    } cases[] = {
        {"stick and fixed",
         "C: fixed /\nE: removable " + stick + " /dev/sdz1\n",
         {"E:\\ [CORVANE]"},
         {true}},
        {"no medium",
         "E: removable " + stick + " /dev/sdz1\nF: removable " + scratch / "none\n",
         {"E:\\ [CORVANE]", "F:\\"},
         {true, false}},
        {"without a label", "G: removable " + empty + "\n", {"G:\\ []"}, {true}},
        {"no removable drive", "C: fixed /\nD: cdrom " + empty + "\n", {}, {}},
    };
    for (const auto& c : cases) {
        Drives(c.table);
        TForm1 form(DevprepResources(), Setup());
        std::vector<std::string> shown;
        // Starts true, so a Do step that never ran shows up as a failure.
        bool enabled = true;
        backend.On(IDD_FORM1)
            .Do([&](ui::Dialog& dialog) {
                for (int i = 0; i < dialog.ItemCount(IDC_LUNIDADES); ++i)
                    shown.push_back(dialog.ItemText(IDC_LUNIDADES, i));
                enabled = dialog.IsEnabled(IDC_BINICIAR);
            })
            .Click(IDC_BSALIR);
        form.DoModal();
        EXPECT_EQ(shown, c.texts) << c.name;
        EXPECT_FALSE(enabled) << c.name << ": nothing chosen yet";
        // Entries() holds one entry per listed line, so its size matches the number of shown
        // texts.
        ASSERT_EQ(form.Entries().size(), c.withDrive.size()) << c.name;
        for (size_t i = 0; i < c.withDrive.size(); ++i)
            EXPECT_EQ(form.Entries()[i].unidad.has_value(), c.withDrive[i]) << c.name << " " << i;
    }
}

// The expected progress: every report has max 70033, positions never fall, the last one reaches
// 70033, and each of the four members is named at least once.
TEST_F(TForm1Test, FirstInstallUnpacksEveryMemberWithRisingProgress) {
    Package(members);
    InstallOnFirstEntry();
    const std::string corvane = stick + "/Corvane";
    // jre/data is made even though no member lies in it.
    EXPECT_TRUE(fs::is_directory(corvane + "/jre/data"));
    std::map<std::string, std::string> expected(members.begin(), members.end());
    EXPECT_EQ(FilesBelow(corvane), expected);
    // The streamed text is built only when the check fails, so front() is reached only when a
    // message is present.
    EXPECT_TRUE(backend.Messages().empty()) << MessageTexts().front();
    EXPECT_EQ(finalText, "Proceso finalizado");
    EXPECT_EQ(finalPosition, 100);
    EXPECT_TRUE(enabledAfter);

    ASSERT_FALSE(progress.empty());
    uint64_t total = 0;
    for (const auto& [name, bytes] : members)
        total += bytes.size();
    std::set<std::string> names;
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].max, total);
        if (i > 0) {
            EXPECT_GE(progress[i].position, progress[i - 1].position);
        }
        names.insert(progress[i].name);
    }
    EXPECT_EQ(progress.back().position, total);
    EXPECT_EQ(names.size(), members.size());
}

TEST_F(TForm1Test, ReinstallAnsweredNoChangesNothingAndYesOverwrites) {
    for (int answer : {ui::kIdNo, ui::kIdYes}) {
        fs::remove_all(stick + "/Corvane");
        fs::create_directories(stick + "/Corvane");
        ScratchFolder::Write(stick + "/Corvane/README", "the old one");
        ScratchFolder::Write(stick + "/Corvane/store.p12", "a certificate");
        Package(members);
        backend.SetNextMessageAnswer(answer);
        // The backend keeps messages across passes, so only those after this count belong to the
        // current pass.
        const size_t before = backend.Messages().size();
        InstallOnFirstEntry();
        ASSERT_EQ(backend.Messages().size(), before + 1);
        EXPECT_EQ(backend.Messages()[before].request.caption, "Aviso instalación");
        EXPECT_EQ(backend.Messages()[before].request.buttons, ui::MessageButtons::YesNo);
        auto files = FilesBelow(stick + "/Corvane");
        EXPECT_EQ(files["store.p12"], "a certificate");
        if (answer == ui::kIdNo) {
            EXPECT_EQ(files.size(), 2u);
            EXPECT_EQ(files["README"], "the old one");
        } else {
            // Four members plus store.p12 make five files.
            EXPECT_EQ(files.size(), members.size() + 1);
            EXPECT_EQ(files["README"], "Corvane\n");
        }
        // Folders and attributes are handled either way.
        EXPECT_TRUE(fs::is_directory(stick + "/Corvane/jre/data"));
        EXPECT_EQ(finalText, "Proceso finalizado");
    }
}

// With no corvane.zip beside the program, the folder tree is still made. Nothing is unpacked, no
// progress is reported, and the run still finishes.
TEST_F(TForm1Test, WithoutAPackageTheFoldersAreMadeAndNothingIsUnpacked) {
    InstallOnFirstEntry();
    EXPECT_TRUE(fs::is_directory(stick + "/Corvane/jre/data"));
    EXPECT_TRUE(FilesBelow(stick + "/Corvane").empty());
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(finalText, "Proceso finalizado");
}

TEST_F(TForm1Test, APackageThatWouldLeaveTheDestinationIsRefused) {
    // ../escaped.txt would resolve to the stick's root, beside Corvane.
    Package({{"README", "Corvane\n"}, {"../escaped.txt", "outside"}, {"jre/x", "y"}});
    InstallOnFirstEntry();
    EXPECT_FALSE(fs::exists(stick + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(scratch / "escaped.txt"));
    // README comes first in the package yet is not written, so the whole package is checked before
    // unpacking starts.
    EXPECT_TRUE(FilesBelow(stick + "/Corvane").empty()) << "refused before anything is written";
    ASSERT_EQ(backend.Messages().size(), 1u);
    // The one message names the refused member.
    EXPECT_NE(backend.Messages()[0].request.text.find("../escaped.txt"), std::string::npos);
    EXPECT_EQ(finalText, "Proceso finalizado");
}

// a.txt unpacks but big.bin fails. The copy of big.bin already on the drive must survive, with no
// temporary file left behind.
TEST_F(TForm1Test, ADamagedPackageStopsWithItsMessageAndNoHalfWrittenMember) {
    const std::string big(100000, 'b');
    Package({{"a.txt", "first"}, {"big.bin", big}});
    // Damage the compressed data of the second member (past its local header).
    std::string zip = ScratchFolder::Read(scratch / "program/corvane.zip");
    // The first match is the name in big.bin's local header, which precedes its compressed data.
    // The 28 bytes starting 12 past that point are flipped with 0x5a.
    const size_t at = zip.find("big.bin");
    ASSERT_NE(at, std::string::npos);
    for (size_t i = at + 12; i < at + 40; ++i)
        zip[i] = static_cast<char>(zip[i] ^ 0x5a);
    ScratchFolder::Write(scratch / "program/corvane.zip", zip);
    fs::create_directories(stick + "/Corvane");
    ScratchFolder::Write(stick + "/Corvane/big.bin", "the version before");
    // The existing Corvane folder brings up the reinstall question first.
    backend.SetNextMessageAnswer(ui::kIdYes);
    InstallOnFirstEntry();
    // Message 0 is that question and message 1 the error for big.bin.
    ASSERT_EQ(backend.Messages().size(), 2u);
    EXPECT_NE(backend.Messages()[1].request.text.find("big.bin"), std::string::npos)
        << backend.Messages()[1].request.text;
    EXPECT_EQ(backend.Messages()[1].request.icon, ui::MessageIcon::Error);
    auto files = FilesBelow(stick + "/Corvane");
    EXPECT_EQ(files["big.bin"], "the version before");
    EXPECT_EQ(files["a.txt"], "first");
    // Only a.txt and the old big.bin remain; a partial copy of big.bin under any name would raise
    // the count.
    EXPECT_EQ(files.size(), 2u) << "no temporary file left behind";
    EXPECT_EQ(finalText, "Proceso finalizado");
}

// old.txt is already on the drive and is not in the package. The answer No keeps it, yet it ends
// with mode 0644, so the attribute pass also covers files that were not unpacked.
TEST_F(TForm1Test, ReadOnlyMembersGetTheirWriteBitBack) {
    Package(members);
    fs::create_directories(stick + "/Corvane/jre");
    ScratchFolder::Write(stick + "/Corvane/jre/old.txt", "kept");
    ::chmod((stick + "/Corvane/jre/old.txt").c_str(), 0444);
    backend.SetNextMessageAnswer(ui::kIdNo);
    InstallOnFirstEntry();
    EXPECT_EQ(ScratchFolder::Mode(stick + "/Corvane/jre/old.txt"), 0644u);
}

TEST_F(TForm1Test, EnablingIsRefusedWithoutAVolumeOrWithoutAChoice) {
    // E: points at a folder that does not exist, so it has no volume.
    Drives("E: removable " + scratch / "none" + "\n");
    {
        TForm1 form(DevprepResources(), Setup());
        backend.On(IDD_FORM1).Select(IDC_LUNIDADES, 0).Click(IDC_BINICIAR).Click(IDC_BSALIR);
        form.DoModal();
    }
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_NE(backend.Messages()[0].request.text.find("E:\\ no tiene un volumen"),
              std::string::npos);
    // Nothing is made for a drive without a volume, not even the drive's folder.
    EXPECT_FALSE(fs::exists(scratch / "none"));

    // "Actualizar" clears the choice but leaves the button as it was.
    Drives("E: removable " + stick + " /dev/sdz1\n");
    {
        TForm1 form(DevprepResources(), Setup());
        // Actualizar between the choice and Iniciar leaves no choice, so Iniciar only asks for
        // one.
        backend.On(IDD_FORM1)
            .Select(IDC_LUNIDADES, 0)
            .Click(IDC_BACTUALIZAR)
            .Click(IDC_BINICIAR)
            .Click(IDC_BSALIR);
        form.DoModal();
    }
    // Messages accumulate over both windows; the second one is the request to choose a drive.
    ASSERT_EQ(backend.Messages().size(), 2u);
    EXPECT_EQ(backend.Messages()[1].request.text, "Seleccione el dispositivo que desee habilitar");
    EXPECT_FALSE(fs::exists(stick + "/Corvane"));
}

TEST_F(TForm1Test, InEnglishTheWindowAndItsMessagesSpeakEnglish) {
    // E: has no volume and gives the first message. After Actualizar no drive is chosen, which
    // gives the second.
    Drives("E: removable " + scratch / "none" + "\nF: removable " + stick + " /dev/sdz1\n");
    std::string caption, prompt;
    {
        TForm1 form(DevprepResources("en"), Setup());
        backend.On(IDD_FORM1)
            .Do([&](ui::Dialog& dialog) {
                caption = dialog.Caption();
                prompt = dialog.Text(IDC_PROMPT);
            })
            .Select(IDC_LUNIDADES, 0)
            .Click(IDC_BINICIAR)
            .Click(IDC_BACTUALIZAR)
            .Click(IDC_BINICIAR)
            .Click(IDC_BSALIR);
        form.DoModal();
    }
    EXPECT_EQ(caption, "Enable security device");
    EXPECT_EQ(prompt, "Select the device you want to enable");
    ASSERT_EQ(backend.Messages().size(), 2u);
    EXPECT_EQ(backend.Messages()[0].request.text,
              "Drive E:\\ has no volume that can be read. Insert the device and press "
              "\"Refresh\".");
    EXPECT_EQ(backend.Messages()[1].request.text, "Select the device you want to enable");
    // The built-in texts stay as they are.
    EXPECT_EQ(DevprepResources().FindDialog(IDD_FORM1)->caption,
              "Habilitar dispositivo de seguridad");
    EXPECT_EQ(*DevprepResources().String(IDS_FINISHED), "Proceso finalizado");
    EXPECT_EQ(*DevprepResources("en").String(IDS_FINISHED), "Process finished");
    // An unknown language gives back the same built-in Spanish resources object, not a copy.
    EXPECT_EQ(&DevprepResources("fr"), &DevprepResources());
    // The banner's words are English too: a picture of its own, drawn for 2x.
    const ui::Image* banner = DevprepResources("en").Bitmap(1);
    ASSERT_TRUE(banner && banner->bytes);
    EXPECT_NE(*banner->bytes, *DevprepResources().Bitmap(1)->bytes);
    EXPECT_EQ(banner->scale, 2);
}

// Expected: LC_ALL is read first, then LC_MESSAGES, then LANG, skipping unset or empty ones. The
// language is the part before _, . or @, and C, POSIX or no value give an empty language.
TEST(DevprepLanguage, TheLocalesLanguage) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
    } cases[] = {
        {"en_GB.UTF-8", "es_ES.UTF-8", "es_ES", "en"}, // LC_ALL wins
        {nullptr, "en_US.UTF-8", "es_ES", "en"},       // then LC_MESSAGES
        {"", "", "es_ES.UTF-8", "es"},                 // empty ones count as unset
        {nullptr, nullptr, "pt_BR@latin", "pt"},
        {nullptr, nullptr, "en", "en"},
        {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, "POSIX", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") +
                     " " + (c.lang ? c.lang : "-"));
        ScopedEnvironment environment;
        auto value = [](const char* text) {
            // nullptr becomes nullopt, so a variable can be absent as well as set to an empty
            // text; the table uses both.
            return text ? std::optional<std::string>(text) : std::nullopt;
        };
        environment.Set("LC_ALL", value(c.all));
        environment.Set("LC_MESSAGES", value(c.messages));
        environment.Set("LANG", value(c.lang));
        EXPECT_EQ(DevprepLanguage(), c.language);
    }
}

// Only the exact argument INT turns the store controls on; int is tried as the plain mode.
TEST_F(TForm1Test, TheIntModeShowsTheStoreControls) {
    for (bool intMode : {false, true}) {
        TForm1 form(DevprepResources(), Setup({intMode ? "INT" : "int"}));
        // Each starts at the opposite of its expected value, so a Do step that never ran fails.
        bool storeShown = !intMode, storeChecked = !intMode, copyShown = !intMode;
        bool copyEnabledBefore = true, copyEnabledAfter = false;
        auto& visit = backend.On(IDD_FORM1).Do([&](ui::Dialog& dialog) {
            storeShown = dialog.IsControlVisible(IDC_CHKSTORE);
            storeChecked = dialog.IsChecked(IDC_CHKSTORE);
            copyShown = dialog.IsControlVisible(IDC_BCOPYSTORE);
            copyEnabledBefore = dialog.IsEnabled(IDC_BCOPYSTORE);
            // The install checkbox stays hidden and checked in both modes.
            EXPECT_FALSE(dialog.IsControlVisible(IDC_CHKINSTALLCORVANE));
            EXPECT_TRUE(dialog.IsChecked(IDC_CHKINSTALLCORVANE));
        });
        // In INT mode a choice enables Copiar Store. Clicking it leaves the progress bar at 0 and
        // copies nothing.
        if (intMode)
            visit.Select(IDC_LUNIDADES, 0).Click(IDC_BCOPYSTORE).Do([&](ui::Dialog& dialog) {
                copyEnabledAfter = dialog.IsEnabled(IDC_BCOPYSTORE);
                EXPECT_EQ(dialog.Position(IDC_PROGRESSBAR1), 0);
            });
        visit.Click(IDC_BSALIR);
        form.DoModal();
        EXPECT_EQ(storeShown, intMode);
        EXPECT_EQ(storeChecked, intMode);
        EXPECT_EQ(copyShown, intMode);
        EXPECT_FALSE(copyEnabledBefore) << "follows the choice";
        EXPECT_EQ(copyEnabledAfter, intMode);
        EXPECT_FALSE(fs::exists(stick + "/Corvane")) << "Copiar Store copies nothing";
    }
}

} // namespace
} // namespace devprep::test
