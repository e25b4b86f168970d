#include "HostileArchives.h"

#include <QtEndian>

QByteArray withDeclaredSize(QByteArray archive, const QString &entry, quint32 size)
{
    const QByteArray name = entry.toUtf8();
    // Each header's signature, the offsets of its name's length and of the
    // uncompressed size, and of the name itself.
    struct Header
    {
        QByteArray signature;
        int nameLength, sizeAt, nameAt;
    };
    for (const Header &header : {Header{QByteArray("PK\x03\x04", 4), 26, 22, 30},
                                 Header{QByteArray("PK\x01\x02", 4), 28, 24, 46}}) {
        for (qsizetype at = archive.indexOf(header.signature); at >= 0;
             at = archive.indexOf(header.signature, at + 4)) {
            const quint16 length = qFromLittleEndian<quint16>(archive.constData() + at + header.nameLength);
            if (archive.mid(at + header.nameAt, length) == name)
                qToLittleEndian<quint32>(size, archive.data() + at + header.sizeAt);
        }
    }
    return archive;
}
