#pragma once

#include <QByteArray>
#include <QString>

// A ZIP archive whose entry declares another uncompressed size than it holds,
// in its local header and in the central directory alike, as a hostile
// server's would.
QByteArray withDeclaredSize(QByteArray archive, const QString &entry, quint32 size);
