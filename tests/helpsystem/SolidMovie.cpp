/*
 * Builds tiny Flash movies byte by byte for the help tests. A bit writer packs the stage
 * rectangle, little-endian shorts carry the header fields and the tag headers, and compressedMovie
 * rewraps an uncompressed movie's body in zlib under a CWS header.
 */
#include "SolidMovie.h"

#include <QByteArray>
#include <QtEndian>

namespace {

class BitWriter
{
public:
    // Writes the low bits of value, highest first, filling each byte from its top bit; m_used is
    // the number of bits already taken in the last byte. For example, put(12, 5) on an empty
    // writer appends a byte and sets bits for 01100, giving 0x60 with m_used at 5.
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

QByteArray solidMovie(QColor background, const QByteArray &actions)
{
    // A stage of 100 by 100 pixels (2000 twips, 12 signed bits), 12 frames a second, one frame.
    BitWriter rect;
    // 5 + 4 × 12 = 53 bits, padded to 7 bytes; the field width of 12 comes first.
    rect.put(12, 5);
    for (quint32 edge : {0u, 2000u, 0u, 2000u})
        rect.put(edge, 12);
    QByteArray body = rect.bytes();
    putShort(body, 12 << 8);
    putShort(body, 1);
    putShort(body, 9 << 6 | 3);
    body.append(char(background.red())).append(char(background.green())).append(char(background.blue()));
    if (!actions.isEmpty()) {
        // DoAction with a long length field.
        putShort(body, 12 << 6 | 0x3f);
        for (int i = 0; i < 4; ++i)
            body.append(char(quint32(actions.size()) >> 8 * i & 0xff));
        body.append(actions);
    }
    putShort(body, 1 << 6);
    putShort(body, 0);
    QByteArray movie = "FWS";
    movie.append(char(8));
    // The length counts the whole file: the 8 bytes of signature, version and length, plus the
    // body.
    const quint32 length = quint32(8 + body.size());
    for (int i = 0; i < 4; ++i)
        movie.append(char(length >> 8 * i & 0xff));
    return movie + body;
}

QByteArray compressedMovie(const QByteArray &movie, const QByteArray &following, quint32 declared)
{
    // qCompress gives zlib's stream behind a 4-byte length of its own.
    const QByteArray stream = qCompress(movie.mid(8) + following).mid(4);
    // Keeps the given movie's version byte and uncompressed length, so bytes in following are not
    // counted unless declared overwrites that length.
    QByteArray header = "CWS" + movie.mid(3, 5);
    if (declared)
        qToLittleEndian<quint32>(declared, header.data() + 4);
    return header + stream;
}
