#pragma once

#include <QString>

// The folder that holds the program, its delivered files and the farmer's data
// (App.Path): the executable's folder unless VERDANTA_PROGRAM_FOLDER names another.
QString programFolder();

// A path below the program folder, built with "/".
QString programPath(const QString &relative);

// The file beside the database whose lock the running copy of the program
// holds, one per program folder, whichever account runs it and whatever its
// temp folder.
QString singleCopyLockPath();
// Takes that lock for the rest of this process's life, so that a second copy
// ends before it writes anything the running one may be writing too; false
// when another copy holds it. Once held, asking again gives true. Throws an
// EngineError when the lock cannot be had at all (the file cannot be made or
// opened, or its disk grants no locks).
bool holdSingleCopyLock();

// A name from the records or the settings that is to name a file directly in
// a folder: given back when it does (not empty, not "." or "..", no folder
// separator of either system); otherwise EngineError 52 is thrown, naming
// what the name is, so that no file outside the folder is touched.
QString plainFileName(const QString &name, const QString &what);
