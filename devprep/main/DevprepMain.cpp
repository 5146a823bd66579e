// The program devprep: its window under the Qt backend, in English when the
// user's locale is English and in Spanish otherwise. The first argument
// "INT" shows the store controls. corvane.zip and libfffs.so are looked for
// in the program's own folder.
#include "devprep/DevprepResources.h"
#include "devprep/TForm1.h"
#include "platform/ApplicationHome.h"
#include "platform/Path.h"
#include "ui/MessageQueueBinding.h"
#include "ui/qt/QtBackend.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qt(argc, argv); // takes Qt's own options out of argv
    QApplication::setApplicationName("devprep");
    ui::qt::QtBackend backend;
    ui::ScopedBackend installed(backend);
    ui::MessageQueueBinding pump(backend);

    devprep::TForm1Setup setup;
    auto program = platform::ExecutablePath();
    setup.programFolder = program ? platform::FolderOf(*program) : std::string();
    for (int i = 1; i < argc; ++i)
        setup.arguments.emplace_back(argv[i]);
    devprep::TForm1 form(devprep::DevprepResourcesForUser(backend), std::move(setup));
    return form.DoModal() < 0 ? 1 : 0;
}
