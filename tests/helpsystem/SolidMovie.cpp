#include "SolidMovie.h"

#include <QByteArray>

namespace {

class BitWriter
{
public:
    void put(quint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_used == 0)
                m_bytes.append('\0');
            if (value >> i & 1)
                m_bytes.back() = char(quint8(m_bytes.back()) | 0x80 >> m_used);
            m_used = (m_used + 1) % 8;
        }
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    int m_used = 0;
};

void putShort(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xff)).append(char(value >> 8));
}

}

QByteArray solidMovie(QColor background)
{
    // A stage of 100 by 100 pixels (2000 twips, 12 signed bits), 12 frames a second, one frame.
    BitWriter rect;
    rect.put(12, 5);
    for (quint32 edge : {0u, 2000u, 0u, 2000u})
        rect.put(edge, 12);
    QByteArray body = rect.bytes();
    putShort(body, 12 << 8);
    putShort(body, 1);
    putShort(body, 9 << 6 | 3);
    body.append(char(background.red())).append(char(background.green())).append(char(background.blue()));
    putShort(body, 1 << 6);
    putShort(body, 0);
    QByteArray movie = "FWS";
    movie.append(char(8));
    const quint32 length = quint32(8 + body.size());
    for (int i = 0; i < 4; ++i)
        movie.append(char(length >> 8 * i & 0xff));
    return movie + body;
}
