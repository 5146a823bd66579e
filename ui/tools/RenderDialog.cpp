// corvane-render-dialog FILE DIALOG OUT.png [--page PLACEHOLDER:PAGE]...
//
// Draws dialog DIALOG of the resource file FILE off screen, as the Qt
// backend shows it, under a plain title bar with its caption, and writes
// the picture to OUT.png; each --page puts dialog PAGE over control
// PLACEHOLDER, as wizards and tab dialogs place their pages. Runs without a
// display (Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise).
// Exit status: 0 written, 1 failed, 2 bad arguments.

#include "platform/Environment.h"
#include "platform/EnvironmentFolders.h"
#include "ui/ResourceText.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/QtText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <charconv>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Succeeds only if the whole text parses: "12x" and "" fail, "-5" passes, and a value beyond int
// range fails because from_chars reports out of range.
bool ToInt(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: corvane-render-dialog FILE DIALOG OUT.png [--page PLACEHOLDER:PAGE]...\n");
    return 2;
}

// Qt wants a private runtime folder; without a display it needs the offscreen platform.
void PrepareEnvironment() {
    // Each variable is set only when unset or empty, so a caller's choice stands. Write failures
    // are ignored.
    if (!platform::ReadEnvironmentNonEmpty("QT_QPA_PLATFORM"))
        (void)platform::WriteEnvironment("QT_QPA_PLATFORM", "offscreen");
    if (!platform::ReadEnvironmentNonEmpty("XDG_RUNTIME_DIR"))
        if (auto folder = platform::TemporaryFolder())
            (void)platform::WriteEnvironment("XDG_RUNTIME_DIR", *folder);
}

// Pads the client with a one-pixel grey border on the left, right and bottom, plus a blue bar
// whose height is the bold font height plus 8. A 200×100 client with font height 16 gives a bar of
// 24 and a picture of 202×125.
QPixmap WithTitleBar(const QPixmap& client, const QString& caption) {
    QFont font = QApplication::font();
    font.setBold(true);
    const int bar = QFontMetrics(font).height() + 8;
    QPixmap out(client.width() + 2, client.height() + bar + 1);
    out.fill(QColor(90, 90, 90));
    QPainter painter(&out);
    painter.fillRect(1, 0, client.width(), bar, QColor(0, 51, 153));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The caption is inset 8 pixels and centred vertically in the bar.
    painter.drawText(QRect(8, 0, client.width() - 8, bar), Qt::AlignLeft | Qt::AlignVCenter,
                     caption);
    painter.drawPixmap(1, bar, client);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    int dialogId = 0;
    if (!ToInt(argv[2], dialogId))
        return Usage();
    std::vector<std::pair<int, int>> pages;
    // Every argument after the third must be "--page" followed by its spec; a stray or trailing
    // word exits with status 2.
    for (int i = 4; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg != "--page" || i + 1 >= argc)
            return Usage();
        const std::string_view spec = argv[++i];
        // The spec splits at its first colon: "10:20" gives placeholder 10 and page 20.
        const size_t colon = spec.find(':');
        int placeholder = 0, page = 0;
        if (colon == std::string_view::npos || !ToInt(spec.substr(0, colon), placeholder) ||
            !ToInt(spec.substr(colon + 1), page))
            return Usage();
        pages.emplace_back(placeholder, page);
    }

    // Must run before QApplication is constructed, since Qt reads the platform variable then.
    PrepareEnvironment();
    QApplication app(argc, argv);

    auto resources = ui::LoadResourceFile(argv[1]);
    if (!resources) {
        std::fprintf(stderr, "corvane-render-dialog: %s\n", resources.error().context.c_str());
        return 1;
    }
    auto tmpl = resources->Dialog(dialogId);
    if (!tmpl) {
        std::fprintf(stderr, "corvane-render-dialog: %s has no dialog %d\n", argv[1], dialogId);
        return 1;
    }

    // Declared before the dialogs, so it is destroyed after them.
    ui::qt::QtBackend backend;
    ui::ScopedBackend installed(backend);
    ui::Dialog dialog(*tmpl);
    if (auto created = dialog.CreateModeless(); !created) {
        std::fprintf(stderr, "corvane-render-dialog: %s\n", created.error().context.c_str());
        return 1;
    }
    // A deque keeps references to earlier children valid while more are appended.
    std::deque<ui::Dialog> children;
    for (const auto& [placeholder, page] : pages) {
        auto pageTemplate = resources->Dialog(page);
        if (!pageTemplate) {
            std::fprintf(stderr, "corvane-render-dialog: %s has no dialog %d\n", argv[1], page);
            return 1;
        }
        ui::Dialog& child = children.emplace_back(*pageTemplate);
        if (auto created = child.CreateChild(dialog, placeholder); !created) {
            std::fprintf(stderr, "corvane-render-dialog: %s\n", created.error().context.c_str());
            return 1;
        }
        child.ShowWindow(true);
    }
    dialog.ShowWindow(true);
    // Lets pending show and layout events run before the window is grabbed.
    QCoreApplication::processEvents();

    QWidget* window = backend.WindowOf(dialog);
    // grab() captures only the widget itself, so the caption bar is drawn around it here.
    const QPixmap shot = WithTitleBar(window->grab(), ui::qt::ToQt(dialog.Caption()));
    if (!shot.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "corvane-render-dialog: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
