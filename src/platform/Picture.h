#pragma once

#include <QImage>
#include <QString>

// Loads a picture file (JPEG, GIF, BMP, recognised by content) at natural
// size. Throws EngineError 53 when the file is missing and 481 when it is not
// a readable picture.
QImage LoadPicture(const QString &path);
// A photo whose orientation mark (EXIF) says the camera was held turned is
// written again upright, in its own format and without the mark, so that it
// shows as photo viewers show it. Any other picture, or one that cannot be
// written, stays as it is.
void TurnUpright(const QString &path);
