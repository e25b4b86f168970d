#pragma once

#include <QString>

// Makes every read of one file past its first bytes fail as a failing disk
// does (EIO), whoever reads it, while the fault lives. The reads are caught
// in the C library's read function, which this file replaces in the test
// program. The file need not exist yet: it is known by its path.
class ReadFault
{
public:
    ReadFault(const QString &path, qint64 readableBytes);
    ~ReadFault();
    ReadFault(const ReadFault &) = delete;
    ReadFault &operator=(const ReadFault &) = delete;

    // Whether a read of the file has failed.
    static bool struck();
};
