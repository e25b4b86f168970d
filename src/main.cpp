/*
 * Starts the Qt application, installs the fonts and the termination handling, and runs the startup
 * procedure with the main window's loader. The databases are closed before the exit code is
 * returned.
 */
#include "platform/Fonts.h"
#include "platform/SessionEnd.h"
#include "startup/StartProcedure.h"

#include "mainwindow/frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Verdanta");
    installDesignFonts();
    endOnTerminationSignals();
    const int exitCode = runUntilTheEnd([] { return Main([] { return frmMain::load(); }); });
    closeDatabases();
    return exitCode;
}
