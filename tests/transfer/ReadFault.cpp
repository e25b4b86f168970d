/*
 * The constructor stores the watched file's path and byte limit in file-scope storage and then
 * arms the fault. The replacement read checks each descriptor against them, fails with EIO past
 * the limit, and otherwise hands the call on to the next read.
 */
#include "ReadFault.h"

#include "DescriptorPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Set on the test's thread before the fault is armed, read on any thread.
char Watched[PATH_MAX];
off_t Readable = 0;
std::atomic<bool> Armed{false};
std::atomic<bool> Struck{false};

bool isWatched(int fd)
{
    if (!Armed.load(std::memory_order_acquire))
        return false;
    const DescriptorPath file(fd);
    // Only reads that start at or past Readable fail: with 100 readable bytes, a read at offset 0
    // goes through and one at offset 100 fails.
    return file.known && std::strcmp(file.path, Watched) == 0 && ::lseek(fd, 0, SEEK_CUR) >= Readable;
}

} // namespace

ReadFault::ReadFault(const QString &path, qint64 readableBytes)
{
    const QFileInfo file(path);
    // Only the folder is made canonical and the bare name is appended, so a file not yet created
    // can still be watched.
    const QByteArray canonical = QFile::encodeName(QDir(file.absolutePath()).canonicalPath() + "/" + file.fileName());
    std::snprintf(Watched, sizeof Watched, "%s", canonical.constData());
    Readable = off_t(readableBytes);
    Struck = false;
    // The release store publishes Watched and Readable before isWatched's acquire load can see
    // Armed set.
    Armed.store(true, std::memory_order_release);
}

ReadFault::~ReadFault()
{
    Armed = false;
}

bool ReadFault::struck()
{
    return Struck;
}

extern "C" ssize_t read(int fd, void *buffer, size_t bytes)
{
    // RTLD_NEXT finds the read this one stands in front of.
    static const auto real = reinterpret_cast<ssize_t (*)(int, void *, size_t)>(dlsym(RTLD_NEXT, "read"));
    if (isWatched(fd)) {
        Struck = true;
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, bytes);
}
