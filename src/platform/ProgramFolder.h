#pragma once

#include <QString>

// The folder that holds the program, its delivered files and the farmer's data
// (App.Path): the executable's folder unless VERDANTA_PROGRAM_FOLDER names another.
QString programFolder();

// A path below the program folder, built with "/".
QString programPath(const QString &relative);
