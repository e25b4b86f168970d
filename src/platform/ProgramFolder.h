#pragma once

#include <QString>

// The folder that holds the program, its delivered files and the farmer's data
// (App.Path): the executable's folder unless VERDANTA_PROGRAM_FOLDER names another.
QString programFolder();

// A path below the program folder, built with "/".
QString programPath(const QString &relative);

// The lock that the running copy of the program holds, one per program folder.
QString singleCopyLockPath();
// Whether another copy of the program runs on this program folder: a live
// process of this machine holds that lock. The lock is only looked at, never
// taken, so asking writes nothing.
bool anotherCopyRunning();

// A name from the records or the settings that is to name a file directly in
// a folder: given back when it does (not empty, not "." or "..", no folder
// separator of either system); otherwise EngineError 52 is thrown, naming
// what the name is, so that no file outside the folder is touched.
QString plainFileName(const QString &name, const QString &what);
