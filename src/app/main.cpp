/*
 * Chooses between two runs of the program: a headless export whose result becomes the exit code,
 * or the Qt application, where CLogbookApp starts up before the event loop runs.
 */
#include "app/headlessexport.h"
#include "app/logbookapp.h"
#include "exchange/exportoptions.h"

#include <QApplication>
#include <QIcon>
#include <string_view>

int main(int argc, char** argv)
{
    // ventari-cli's PDF pages: no window, no settings, before any application object.
    if (argc > 1 && std::string_view(argv[1]) == kPagesOption) {
        return RunHeadlessExport(std::vector<std::string>(argv + 2, argv + argc));
    }

    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ventari/app/ventari.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("ventari"));

    // Declared after application, so it is destroyed before it.
    CLogbookApp app;
    app.InitInstance(QCoreApplication::arguments().mid(1));
    return QApplication::exec();
}
