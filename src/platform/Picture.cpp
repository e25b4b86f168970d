#include "platform/Picture.h"
#include "platform/EngineError.h"

#include <QFileInfo>
#include <QImageReader>

QImage LoadPicture(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw EngineError(ErrorNumber::FileNotFound, "File not found");
    // Aerial photographs run far beyond the reader's default ceiling; any
    // picture the machine can hold is a map.
    QImageReader::setAllocationLimit(0);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw EngineError(ErrorNumber::InvalidPicture, "Invalid picture");
    return image;
}
