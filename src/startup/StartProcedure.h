#pragma once

// The program's start: brings up the database and the settings, shows the
// splash, has the agreement accepted once, links the herd records in Linking
// mode, then titles and shows the main window. Gives false when the program
// is to end (a start failure, a refused agreement, another running copy).
#include <QString>

#include <functional>

class QWidget;

// Makes the main window and runs its load step; gives nullptr when the
// program is to end there.
using MainWindowLoader = std::function<QWidget *()>;

bool Main(const MainWindowLoader &loadMainWindow);

// Closes DB and HerdDB: the program's last step, taken while the application
// object, and with it Qt's database drivers, is still there.
void closeDatabases();

// The program's version as major.minor.revision.
QString programVersion();
