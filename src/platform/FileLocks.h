#pragma once

#include "platform/EngineError.h"

#include <QString>

// Whether the file system that holds the file refuses locks altogether
// (ENOLCK, as a network share without its lock service does), as opposed to
// another program holding one.
bool locksRefusedOn(const QString &path);

// The error told when the locks of a file are refused: it names the cause, so
// that the farmer is not sent looking for a program that holds the file.
EngineError locksRefused(const QString &path, int error);
