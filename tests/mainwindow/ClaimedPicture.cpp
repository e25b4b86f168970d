/*
 * Helpers for memory tests. claimingJpeg saves seeded noise as a real JPEG, rewrites the height
 * and width in its frame header, and cuts the bytes off 200 bytes past the start-of-scan marker.
 * resetPeakMemory clears the process's peak resident memory, so a later peakMemory call reads only
 * the peak reached since then.
 */
#include "ClaimedPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
constexpr int StartOfFrame = 0xC0;
constexpr int StartOfScan = 0xDA;
constexpr int DataKept = 200;

qsizetype markerAt(const QByteArray &jpeg, int marker)
{
    // Finds the first 0xFF byte followed by the marker byte. Start-of-frame and start-of-scan are
    // standard JPEG markers.
    return jpeg.indexOf(QByteArray("\xFF") + char(marker));
}

void putBigEndian16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char(value >> 8);
    // Stores the high byte first, as JPEG needs. For example, 5000 (0x1388) becomes 0x13 then
    // 0x88.
    bytes[at + 1] = char(value & 0xFF);
}
}

QByteArray claimingJpeg(int width, int height)
{
    QImage noise(32, 32, QImage::Format_RGB32);
    // A fixed seed gives the same noise, and so the same JPEG bytes, on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, "JPG", 90);
    // The frame header: length (2), precision (1), height (2), width (2).
    const qsizetype frame = markerAt(jpeg, StartOfFrame);
    // The frame offset points at the 0xFF of the marker. Past the 2 marker bytes, 2 length bytes
    // and 1 precision byte, the height starts at +5 and the width at +7.
    putBigEndian16(jpeg, frame + 5, height);
    putBigEndian16(jpeg, frame + 7, width);
    return jpeg.left(markerAt(jpeg, StartOfScan) + DataKept);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

void resetPeakMemory()
{
    QFile clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs resets the peak that VmHWM reports. If the file cannot be opened,
    // nothing changes.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 peakMemory()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression peak("VmHWM:\\s+(\\d+) kB");
    // Turns the kB figure into bytes. An unreadable status file gives -1, and a status without a
    // VmHWM line gives 0, because the empty capture converts to 0.
    return peak.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong() * 1024;
}
