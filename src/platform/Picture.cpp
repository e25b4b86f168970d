#include "platform/Picture.h"
#include "platform/EngineError.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <unistd.h>

namespace {

// A map is held decoded, four bytes a pixel. The ceiling lies far above any
// aerial photograph a farmer shows (12000 x 12000 takes 550 MB) and is cut
// to a quarter of the machine's memory, so that a picture whose header claims
// more than that is refused before any of it is decoded.
constexpr qint64 CeilingBytes = qint64(1) << 30;
constexpr qint64 BytesPerPixel = 4;
// A photo turned upright is written again at the quality of a camera's own.
constexpr int UprightQuality = 95;

qint64 decodedLimitBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return CeilingBytes;
    return std::min(CeilingBytes, qint64(pages) * pageSize / 4);
}

// Whether the picture, as its file claims its size, may be decoded.
bool fitsInMemory(QImageReader &reader)
{
    const qint64 limit = decodedLimitBytes();
    // The reader's own ceiling guards the decoders that learn the size only
    // while they read.
    QImageReader::setAllocationLimit(int(limit >> 20));
    const QSize claimed = reader.size();
    return !claimed.isValid() || qint64(claimed.width()) * claimed.height() * BytesPerPixel <= limit;
}

} // namespace

QImage LoadPicture(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw EngineError(ErrorNumber::FileNotFound, "File not found");
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!fitsInMemory(reader))
        throw EngineError(ErrorNumber::InvalidPicture, "Invalid picture");
    const QImage image = reader.read();
    if (image.isNull())
        throw EngineError(ErrorNumber::InvalidPicture, "Invalid picture");
    return image;
}

void TurnUpright(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.transformation() == QImageIOHandler::TransformationNone || !fitsInMemory(reader))
        return;
    const QByteArray format = reader.format();
    reader.setAutoTransform(true);
    const QImage upright = reader.read();
    if (upright.isNull())
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && upright.save(&file, format.constData(), UprightQuality))
        file.commit();
}
