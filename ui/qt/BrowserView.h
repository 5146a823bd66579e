#pragma once
// The browser control: a Qt WebEngine view that shows one file or address
// at a time, as a report viewer. JavaScript is off, local files cannot
// reach remote addresses, PDF files open in the built-in viewer, and the
// page never moves by itself: links, forms, drops, refreshes and
// redirections do not navigate (only the address last given to Show is
// loaded), so what it shows is always what the program asked for
// (Control::location).
// Printing waits until the engine has finished, as the caller expects a
// result. A PDF file is printed from the file, page by page, rather than
// from the viewer, which would print its own controls.
//
// Chromium's sandbox does not run as root: a process running as root (CI)
// starts the engine with QTWEBENGINE_DISABLE_SANDBOX=1, set here when unset,
// with a line on the standard error. Off screen (QT_QPA_PLATFORM=offscreen)
// it renders in software.

#include <QWebEngineView>

#include <string>

class QPrinter;

namespace ui::qt {

class BrowserView : public QWebEngineView {
public:
    explicit BrowserView(QWidget* parent);

    // A path or an address (ui/BrowserLocation.h); empty shows a blank page.
    void Show(const std::string& location);
    // Prints what is shown (a PDF file: its pages); false when the engine
    // reports a failure.
    bool PrintTo(QPrinter& printer);
    // Writes what is shown as a PDF file; false when nothing was written.
    bool PrintToPdfFile(const QString& path);

private:
    QString m_file;                   // the local file shown, empty for an address
    QWebEnginePage* m_page = nullptr; // ours: it admits only what Show asked for
};

} // namespace ui::qt
