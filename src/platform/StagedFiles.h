#pragma once

#include <QList>
#include <QString>

// The staging folders of the restores, in the program folder, begin so; one
// that a killed program left is undone and removed by the next start.
inline constexpr char RestoreStagingPrefix[] = ".restore-";

// Puts the files unpacked into a staging folder in place of the files of a
// target folder: all of them or, after a failure or a kill at any moment,
// none. The staging folder lies in the target folder, on the same file
// system, and holds
//   new/     the files to place, by their paths relative to the target folder;
//   old/     a second name (a hard link) of each target file they replace;
//   journal  from before the first file is placed until the move is kept: every
//            file to place and whether it replaces one.
// Each file is placed by renaming it over its target, which replaces the
// target in one step, so every target file is at every moment whole, the old
// or the new. A journal found later (the program was killed) is undone.
class StagedFiles
{
public:
    StagedFiles(QString stagingFolder, QString targetFolder);
    // Undoes the move unless it was kept.
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    QString newFolder() const;
    // Moves every staged file into place. Throws EngineError after undoing
    // what it had moved.
    void place();
    // Puts every file back as it was before place(); also after a kill in the
    // middle of place() or of an earlier undo().
    void undo();
    // The move stays; what was kept aside goes with the staging folder.
    void keep();

    // Undoes the move of every staging folder of that name pattern that a
    // killed program left in the target folder, and removes the folders.
    static void undoInterrupted(const QString &targetFolder, const QString &pattern);

private:
    struct Entry
    {
        QString relative;
        bool replaces = false;
    };

    QString journalPath() const;
    QString newPath(const QString &relative) const;
    QString oldPath(const QString &relative) const;
    QString targetPath(const QString &relative) const;
    QList<Entry> stagedEntries() const;
    void writeJournal(const QList<Entry> &entries) const;
    QList<Entry> readJournal() const;
    void syncTargetFolders(const QList<Entry> &entries) const;

    QString m_staging;
    QString m_target;
};
