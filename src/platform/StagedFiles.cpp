/*
 * Replaces files of a target folder from a staging folder as one reversible step: files staged
 * under new/ are renamed into place, each file they replace keeps a second name under old/ by a
 * hard link, and a journal of every placed file lets undo rename everything back, also in a later
 * run after a crash. keep() removes the journal, which commits the step; otherwise the destructor
 * undoes it.
 */
#include "platform/StagedFiles.h"

#include "platform/EngineError.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(nativePath(from).constData(), nativePath(to).constData()) == 0;
}

// A file's bytes, or a folder's entries, are on the disk when this returns true.
bool syncToDisk(const QString &path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// A folder for the file, made when missing.
bool folderFor(const QString &path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

EngineError accessError(const QString &relative)
{
    return EngineError(ErrorNumber::PathFileAccess, "Path/File access error: " + relative);
}

} // namespace

StagedFiles::StagedFiles(QString stagingFolder, QString targetFolder)
    : m_staging(std::move(stagingFolder)), m_target(std::move(targetFolder))
{
}

StagedFiles::~StagedFiles()
{
    undo();
}

QString StagedFiles::newFolder() const { return m_staging + "/new"; }
QString StagedFiles::journalPath() const { return m_staging + "/journal"; }
QString StagedFiles::newPath(const QString &relative) const { return newFolder() + "/" + relative; }
QString StagedFiles::oldPath(const QString &relative) const { return m_staging + "/old/" + relative; }
QString StagedFiles::targetPath(const QString &relative) const { return m_target + "/" + relative; }

QList<StagedFiles::Entry> StagedFiles::stagedEntries() const
{
    QList<Entry> entries;
    const QDir staged(newFolder());
    // Hidden files and files in subfolders too, each named relative to new/, e.g. "maps/a.jpg".
    QDirIterator files(newFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        entries << Entry{staged.relativeFilePath(files.next())};
    return entries;
}

void StagedFiles::writeJournal(const QList<Entry> &entries) const
{
    QSaveFile journal(journalPath());
    bool written = journal.open(QIODevice::WriteOnly);
    // Each line is "R " for a file that replaces one or "A " for an added one, then its UTF-8
    // relative path, e.g. "R maps/a.jpg".
    for (const Entry &entry : entries)
        written = written && journal.write((entry.replaces ? "R " : "A ") + entry.relative.toUtf8() + '\n') > 0;
    // The journal's bytes are on the disk once it is committed; its name once the folder is.
    if (!written || !journal.commit() || !syncToDisk(m_staging))
        throw EngineError(ErrorNumber::PathFileAccess, "Path/File access error: " + journal.errorString());
}

QList<StagedFiles::Entry> StagedFiles::readJournal() const
{
    QList<Entry> entries;
    QFile journal(journalPath());
    if (!journal.open(QIODevice::ReadOnly))
        return entries;
    // Lines too short to hold a path, such as the empty one after the last newline, are skipped.
    for (const QByteArray &line : journal.readAll().split('\n'))
        if (line.size() > 2)
            entries << Entry{QString::fromUtf8(line.mid(2)), line.startsWith("R ")};
    return entries;
}

void StagedFiles::syncTargetFolders(const QList<Entry> &entries) const
{
    // Each distinct folder is synced once, so the names renamed into it survive a power cut.
    QSet<QString> folders;
    for (const Entry &entry : entries)
        folders << QFileInfo(targetPath(entry.relative)).absolutePath();
    for (const QString &folder : folders)
        syncToDisk(folder);
}

void StagedFiles::place()
{
    QList<Entry> entries = stagedEntries();
    // Before anything is placed: every target can be replaced, each file it
    // replaces has its second name, and every new file is on the disk.
    for (Entry &entry : entries) {
        const QString target = targetPath(entry.relative);
        if (QFileInfo(target).isDir())
            throw EngineError(ErrorNumber::PathFileAccess, "Path/File access error: " + entry.relative + " is a folder");
        entry.replaces = QFileInfo::exists(target);
        // The link gives the replaced file a second name, so the rename below needs no copy and
        // undo can rename it back; a name already at that place in old/ makes link fail.
        if (entry.replaces
            && (!folderFor(oldPath(entry.relative))
                || ::link(nativePath(target).constData(), nativePath(oldPath(entry.relative)).constData()) != 0))
            throw accessError(entry.relative);
        // The farmer's choice of who may read a file outlives its restore.
        if (entry.replaces)
            takeModeOf(target, newPath(entry.relative));
        if (!syncToDisk(newPath(entry.relative)))
            throw accessError(entry.relative);
    }
    // The journal is on the disk before the first rename, so a crash from here on leaves undo all
    // it needs.
    writeJournal(entries);
    for (const Entry &entry : entries) {
        const QString target = targetPath(entry.relative);
        if (!folderFor(target) || !renameOver(newPath(entry.relative), target)) {
            // Undo is right for entries not yet renamed too: a replaced target still is the very
            // file linked in old/, and an added file still in new/ leaves its target alone.
            undo();
            throw accessError(entry.relative);
        }
    }
    syncTargetFolders(entries);
}

void StagedFiles::undo()
{
    const QList<Entry> entries = readJournal();
    if (entries.isEmpty())
        return;
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        const QString target = targetPath(entry->relative);
        // A replaced file comes back under its name from old/; an added one is removed only when
        // it has left new/, which shows it was placed.
        if (entry->replaces) {
            // Gone from old/ once it is back.
            if (QFileInfo::exists(oldPath(entry->relative)))
                renameOver(oldPath(entry->relative), target);
        } else if (!QFileInfo::exists(newPath(entry->relative))) {
            QFile::remove(target);
        }
    }
    syncTargetFolders(entries);
    // The journal goes last, so an undo cut short is repeated from it; each step checks what
    // exists, so repeating does no harm.
    QFile::remove(journalPath());
}

void StagedFiles::keep()
{
    // Without the journal the destructor's undo finds nothing to do; the sync makes the removal
    // last.
    QFile::remove(journalPath());
    syncToDisk(m_staging);
}

void StagedFiles::undoInterrupted(const QString &targetFolder, const QString &pattern)
{
    const QDir target(targetFolder);
    // Each matching staging folder, such as one left by a run that ended during place, is undone
    // from its journal and then deleted with everything in it.
    for (const QString &name : target.entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString staging = target.filePath(name);
        StagedFiles(staging, targetFolder).undo();
        QDir(staging).removeRecursively();
    }
}
