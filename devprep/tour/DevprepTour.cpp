// devprep-tour OUTDIR: devprep's window off screen (QT_QPA_PLATFORM=offscreen),
// in the locale's language as the program shows it, before, during and
// after an install onto a stand-in USB drive, each
// written as OUTDIR/dN-devprep-<moment>.png (a prefix, a dash, the window:
// as the tour's index names pictures) and its path printed. The drive (a
// folder named by a drive table of the tour's own) and a demo package of a
// few megabytes are made in OUTDIR/devprep-world and removed at the end.
#include "devprep/DevprepIds.h"
#include "devprep/DevprepResources.h"
#include "devprep/TForm1.h"
#include "platform/AtomicFile.h"
#include "platform/ProcessCapture.h"
#include "ui/MessageQueueBinding.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace ids = devprep::ids;
constexpr int kSettle = 400; // ms for the window to lay out and paint

class TourBackend : public ui::qt::QtBackend {
public:
    explicit TourBackend(std::string out) : m_out(std::move(out)) {}

    void ShowWindow(ui::Dialog& dialog, bool shown) override {
        QtBackend::ShowWindow(dialog, shown);
        if (shown && dialog.Id() == ids::IDD_FORM1)
            QTimer::singleShot(kSettle, [this, &dialog] { Visit(dialog); });
    }

    // The install paints through here: the picture "during" at half way.
    void Repaint(ui::Dialog& dialog) override {
        QtBackend::Repaint(dialog);
        const ui::Control* bar = dialog.Find(ids::IDC_PROGRESSBAR1);
        if (m_during || !bar || bar->rangeMax <= 100 || bar->position * 2 < bar->rangeMax)
            return;
        m_during = true;
        Save(dialog, "during");
    }

private:
    void Save(ui::Dialog& dialog, const char* moment) {
        QWidget* window = WindowOf(dialog);
        const std::string path =
            m_out + "/d" + std::to_string(++m_count) + "-devprep-" + moment + ".png";
        if (window && window->grab().save(QString::fromStdString(path)))
            std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    }

    static void Settle() {
        QEventLoop loop;
        QTimer::singleShot(kSettle, &loop, &QEventLoop::quit);
        loop.exec();
    }

    void Visit(ui::Dialog& dialog) {
        dialog.UserSelect(ids::IDC_LUNIDADES, 0);
        Settle();
        Save(dialog, "before");
        dialog.UserClick(ids::IDC_BINICIAR);
        Settle();
        Save(dialog, "after");
        dialog.UserClick(ids::IDC_BSALIR);
    }

    std::string m_out;
    int m_count = 0;
    bool m_during = false;
};

// Twelve members of 400 kB: enough for the bar to pass half way visibly.
bool MakeDemoPackage(const std::string& path) {
    char output[512];
    return platform::RunAndCapture(
               {"/usr/bin/python3", "-c",
                "import sys, zipfile\n"
                "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                "    z.writestr('corvane', b'demo program\\n')\n"
                "    for i in range(12):\n"
                "        z.writestr('jre/lib/demo-%02d.jar' % i, bytes(400000))\n",
                path},
               output, sizeof output) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: devprep-tour OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string world = out + "/devprep-world";
    std::error_code error;
    std::filesystem::remove_all(world, error);
    std::filesystem::create_directories(world + "/program", error);
    std::filesystem::create_directories(world + "/disk/by-label", error);
    std::filesystem::create_directories(world + "/USB", error);
    std::filesystem::create_symlink("../../sdz1", world + "/disk/by-label/CORVANE", error);
    ::setenv("KELVORA_DISK_DIR", (world + "/disk").c_str(), 1);
    if (!platform::WriteFileAtomically(world + "/drives",
                                       "C: fixed /\nE: removable " + world + "/USB /dev/sdz1\n",
                                       platform::FileAccess::Shared) ||
        !MakeDemoPackage(world + "/program/corvane.zip")) {
        std::fprintf(stderr, "devprep-tour: cannot prepare %s\n", world.c_str());
        return 1;
    }

    TourBackend backend(out);
    ui::ScopedBackend installed(backend);
    ui::MessageQueueBinding pump(backend);
    devprep::TForm1Setup setup;
    setup.programFolder = world + "/program";
    setup.loadDrives = [world] { return platform::DriveTable::ReadFile(world + "/drives"); };
    devprep::TForm1 form(devprep::DevprepResourcesForUser(backend), std::move(setup));
    const int result = form.DoModal();
    std::filesystem::remove_all(world, error);
    return result < 0 ? 1 : 0;
}
