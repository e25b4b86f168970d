#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system of its own (tmpfs) for one test, to meet a full disk or
// a read-only folder as a farmer's machine does; unmounted when the test
// ends. Mounting needs root, as the tests run.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_mountPoint.path(); }
    qint64 freeBytes() const;
    // Takes space until only about that many bytes are free.
    void leaveFree(qint64 bytes) const;
    // Gives back the space leaveFree took.
    void makeRoom() const;
    // Mounts the disk again, read-only.
    bool makeReadOnly() const;

private:
    QString fillerPath() const { return path() + "/filler"; }

    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
};
