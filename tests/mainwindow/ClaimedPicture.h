#pragma once

#include <QByteArray>
#include <QString>

// A JPEG of a few hundred bytes whose header claims a picture of that many
// pixels, cut off a little way into its data: what a damaged or hostile file
// brings as a map.
QByteArray claimingJpeg(int width, int height);
void writeFile(const QString &path, const QByteArray &content);

// The most memory the test program has held since the last reset, in bytes.
void resetPeakMemory();
qint64 peakMemory();
