#pragma once

#include <QString>

#include <sys/types.h>

class QFile;

// The farmer's files are his alone: the transfer password, the records and
// every file fetched are read by no other account of the machine.

// From here on every file the program makes is readable by its owner only
// (0600) and every folder it makes is his only (0700), whatever umask the
// session has.
void keepNewFilesPrivate();
// The umask the session gave the program, for the programs it starts: an
// update installs the farmer's program as he would.
mode_t sessionFileMask();

// Makes a new file at the path, private to the owner, and opens it for
// writing in the QFile. A file or link already at that name is removed first
// and never followed or written through: when another is put there
// meanwhile, the creation fails. False when it cannot be made.
bool createPrivately(QFile &file, const QString &path);

// Gives the file the mode, and where the system lets it the owner and group,
// of the regular file it is to replace; nothing when there is none.
void takeModeOf(const QString &replaced, const QString &file);
