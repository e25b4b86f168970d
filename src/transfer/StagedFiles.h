#pragma once

#include <QList>
#include <QString>

// Moves files unpacked into a staging folder over their places in a target
// folder, keeping each file they replace aside, so that the whole move can be
// undone until it is kept. Staging, aside and target folders lie on one file
// system, so every move is a rename that needs no free space.
class StagedFiles
{
public:
    StagedFiles(QString stagingFolder, QString asideFolder, QString targetFolder);
    // Undoes the move unless it was kept.
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // Moves every staged file into place. Throws EngineError after undoing
    // what it had moved.
    void place();
    // Puts every file back as it was before place().
    void undo();
    // The move stays; the files kept aside go with the aside folder.
    void keep() { m_moves.clear(); }

private:
    struct Move
    {
        QString target;
        QString aside; // empty: there was no file at the target
    };

    QString m_staging;
    QString m_aside;
    QString m_target;
    QList<Move> m_moves;
};
