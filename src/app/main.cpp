/*
 * Creates the Qt application, runs the program's start-up with the command-line arguments and
 * enters the event loop.
 */
#include "app/logbookapp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ventari/app/ventari.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("ventari"));

    // Declared after the QApplication so that it is destroyed first, as its destructor still uses
    // the application object.
    CLogbookApp app;
    app.InitInstance(QCoreApplication::arguments().mid(1));
    return QApplication::exec();
}
