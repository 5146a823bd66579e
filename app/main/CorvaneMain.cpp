// The program corvane: the Qt backend for people, the application's message
// queue joined to Qt's event loop, and the application object. It takes no
// arguments. Its file version travels in its version note
// (platform/FileVersion.h; `readelf -n corvane`).
#include "app/program/CCorvaneApp.h"
#include "app/program/CorvaneWiring.h"
#include "platform/FileVersion.h"
#include "ui/MessageQueueBinding.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>

KELVORA_FILE_VERSION_NOTE(CORVANE_FILE_VERSION)

int main(int argc, char** argv) {
    CCorvaneApp app(ProgramWorkflows());
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Corvane");
    ui::qt::QtBackend backend;
    ui::ScopedBackend installed(backend);
    ui::MessageQueueBinding pump(backend);
    app.InitInstance();
    return 0;
}
