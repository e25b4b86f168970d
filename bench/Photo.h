#pragma once

#include <QImage>
#include <QRandomGenerator>
#include <QString>

// Fields and hedges: blocks of varied colour with fine noise, so the JPEG
// carries about as much detail as an aerial photograph.
inline void writePhoto(const QString &path, int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int field = (x / 250 + y / 200) % 5;
            const int grain = int(random.bounded(40));
            line[x] = qRgb(60 + field * 20 + grain, 100 + field * 10 + grain, 40 + grain);
        }
    }
    photo.save(path, "JPG", 85);
}
