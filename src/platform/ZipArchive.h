#pragma once

#include "platform/EngineError.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The zip component: packs files into a ZIP archive and unpacks one, keeping
// each entry's relative folder. Results are whole numbers, 0 for success.
namespace ZipArchive {

constexpr int Success = 0;
// Some target files exist and overwriting is off: nothing was written.
constexpr int FilesPresent = 410;
// The archive holds nothing to unpack.
constexpr int NothingToDo = 40;
constexpr int CannotOpen = 501;
constexpr int CannotRead = 502;
constexpr int CannotWrite = 503;
// An entry would land outside the target folder, or is a link.
constexpr int UnsafeEntry = 504;
constexpr int MissingFile = 505;
// The files the archive declares do not fit in the room left on the disk:
// nothing was written.
constexpr int NoRoom = 506;
// An entry declares a size no real archive reaches for its compressed
// bytes, or unpacks to more than it declares.
constexpr int Implausible = 507;
// The zip library itself cannot be loaded: thrown by every operation, as an
// EngineError with this number, since no archive can be looked at.
constexpr int CannotLoad = 48;

// Packs the files, named relative to baseFolder, into a new archive; a name
// found in readFrom is packed from the file it gives instead. The archive is
// written whole or not at all.
int zip(const QString &archivePath, const QString &baseFolder, const QStringList &names,
        const QMap<QString, QString> &readFrom = {});

// Unpacks every entry below targetFolder. The declared sizes are checked
// against the room on the disk before anything is written, and no entry is
// written past its declared size. Every entry is first written beside its
// target (a hidden part file) and only then renamed over it, so a failure
// leaves the folder's files as they were; part files that an unpack killed
// midway left are removed first.
int unzip(const QString &archivePath, const QString &targetFolder, bool overwrite);

// The entry names of an archive whose every entry is a plain file or folder
// with a relative name that stays inside its folder; gives the failure code
// otherwise.
int safeEntryNames(const QString &archivePath, QStringList &names);

// A failed unzip as an error of the program: the text tells the component's
// result, which is no number of the program's own errors.
inline EngineError unzipError(int result)
{
    return EngineError(ErrorNumber::PathFileAccess, "Error [" + QString::number(result) + "] unzipping file.");
}

}
