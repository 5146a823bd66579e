#include "ui/qt/BrowserView.h"

#include "platform/Environment.h"
#include "platform/Privileges.h"
#include "ui/BrowserLocation.h"
#include "ui/qt/PdfPrint.h"
#include "ui/qt/QtText.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <cstdio>
#include <optional>

namespace ui::qt {

namespace {

// Only the program navigates: the page moves only to the address it was
// last given (Show), never where a link, a form, a <meta http-equiv=refresh>,
// a redirection or anything else in the page would take it. Frames inside a
// shown page load under the settings' rules.
class ViewerPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    void Expect(const QUrl& url) { m_expected = url; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isMainFrame)
            return true;
        return m_expected.isValid() && url.matches(m_expected, QUrl::RemoveFragment);
    }

private:
    QUrl m_expected;
};

// Waits in an event loop for the engine's answer to a print request.
class PrintWait {
public:
    explicit PrintWait(QObject* view) {
        QObject::connect(view, &QObject::destroyed, &m_loop, &QEventLoop::quit);
    }
    void Finish(bool ok) {
        m_result = ok;
        m_loop.quit();
    }
    QObject* Context() { return &m_loop; }
    bool Result() {
        if (!m_result)
            m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        return m_result.value_or(false);
    }

private:
    QEventLoop m_loop;
    std::optional<bool> m_result;
};

// Chromium's sandbox cannot start as root, and the engine then ends the
// whole process. As root (CI, a root session) the viewer runs without it; it
// shows local documents with JavaScript off and no remote content. Must run
// before the engine starts, which is the first view's construction.
QWidget* PrepareEngine(QWidget* parent) {
    static const bool prepared = [] {
        if (platform::RunsAsAdministrator() &&
            !platform::ReadEnvironmentNonEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
            (void)platform::WriteEnvironment("QTWEBENGINE_DISABLE_SANDBOX", "1");
            std::fprintf(stderr, "corvane: running as root, the document viewer runs without "
                                 "the browser sandbox\n");
        }
        return true;
    }();
    (void)prepared;
    return parent;
}

} // namespace

BrowserView::BrowserView(QWidget* parent) : QWebEngineView(PrepareEngine(parent)) {
    auto* page = new ViewerPage(this);
    m_page = page;
    setPage(page);
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true); // XSLT, pictures
    // The built-in PDF viewer is a plugin of the engine: both switches are needed.
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu); // no back, reload or "open in new window"
}

void BrowserView::Show(const std::string& location) {
    m_file.clear();
    QUrl url;
    if (location.empty()) {
        url = QUrl(QStringLiteral("about:blank"));
    } else if (IsUrl(location)) {
        url = QUrl(ToQt(location));
    } else {
        m_file = QFileInfo(ToQt(location)).absoluteFilePath();
        url = QUrl::fromLocalFile(m_file);
    }
    static_cast<ViewerPage*>(m_page)->Expect(url);
    setUrl(url);
}

bool BrowserView::PrintTo(QPrinter& printer) {
    if (!m_file.isEmpty() && IsPdfFile(m_file))
        return PrintPdfFile(m_file, printer);
    PrintWait wait(this);
    connect(this, &QWebEngineView::printFinished, wait.Context(),
            [&wait](bool ok) { wait.Finish(ok); });
    print(&printer);
    return wait.Result();
}

bool BrowserView::PrintToPdfFile(const QString& path) {
    if (!m_file.isEmpty() && IsPdfFile(m_file)) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return PrintPdfFile(m_file, printer) && QFileInfo(path).size() > 0;
    }
    PrintWait wait(this);
    connect(this, &QWebEngineView::pdfPrintingFinished, wait.Context(),
            [&wait](const QString&, bool ok) { wait.Finish(ok); });
    printToPdf(path);
    return wait.Result() && QFileInfo(path).size() > 0;
}

} // namespace ui::qt
