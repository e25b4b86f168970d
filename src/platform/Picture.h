#pragma once

#include <QImage>
#include <QString>

// Loads a picture file (JPEG, GIF, BMP, recognised by content) at natural
// size. Throws EngineError 53 when the file is missing and 481 when it is not
// a readable picture.
QImage LoadPicture(const QString &path);
