/*
 * Moves each staged file to the same relative path under the target folder, first renaming any
 * file already there into the aside folder. Each move is recorded so undo() can reverse them
 * newest first. Until keep() clears the record, the destructor undoes everything.
 */
#include "transfer/StagedFiles.h"

#include "platform/EngineError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int PathFileAccessError = 75;

bool renameOver(const QString &from, const QString &to)
{
    // On POSIX, std::rename replaces an existing destination, which QFile::rename refuses to do.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A folder for the file, made when missing.
bool folderFor(const QString &path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

}

StagedFiles::StagedFiles(QString stagingFolder, QString asideFolder, QString targetFolder)
    : m_staging(std::move(stagingFolder)), m_aside(std::move(asideFolder)), m_target(std::move(targetFolder))
{
}

StagedFiles::~StagedFiles()
{
    undo();
}

void StagedFiles::place()
{
    const QDir staging(m_staging);
    QDirIterator files(m_staging, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString staged = files.next();
        const QString relative = staging.relativeFilePath(staged);
        Move move{QDir(m_target).filePath(relative), QString()};
        // A folder cannot be replaced by renaming a file over it, so this fails before anything of
        // this file has moved.
        if (QFileInfo(move.target).isDir()) {
            undo();
            throw EngineError(PathFileAccessError, "Path/File access error: " + relative + " is a folder");
        }
        if (QFileInfo::exists(move.target)) {
            const QString aside = QDir(m_aside).filePath(relative);
            if (!folderFor(aside) || !renameOver(move.target, aside)) {
                undo();
                throw EngineError(PathFileAccessError, "Path/File access error: " + relative);
            }
            move.aside = aside;
        }
        // The move is recorded before the staged file is renamed. If that rename fails, undo()
        // still brings back the file set aside.
        m_moves << move;
        if (!folderFor(move.target) || !renameOver(staged, move.target)) {
            undo();
            throw EngineError(PathFileAccessError, "Path/File access error: " + relative);
        }
    }
}

void StagedFiles::undo()
{
    while (!m_moves.isEmpty()) {
        // Later moves are reversed first.
        const Move move = m_moves.takeLast();
        if (move.aside.isEmpty())
            QFile::remove(move.target);
        else
            renameOver(move.aside, move.target);
    }
}
