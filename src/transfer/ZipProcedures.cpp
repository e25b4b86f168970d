#include "transfer/ZipProcedures.h"

#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "platform/StagedFiles.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

namespace {

constexpr int PathFileAccessError = 75;

// The names up to the first empty place, walked as the component's 16-bit index would.
QStringList listedNames(const std::vector<QString> &FileList)
{
    QStringList names;
    for (int i = 0;; ++i) {
        if (i > 32767)
            throw EngineError(6, "Overflow");
        if (i >= int(FileList.size()))
            throw EngineError(9, "Subscript out of range");
        if (FileList[size_t(i)].isEmpty())
            break;
        names << FileList[size_t(i)];
    }
    if (names.isEmpty())
        throw EngineError(5, "Invalid procedure call or argument");
    return names;
}

}

ZipProcedures::ZipProcedures(QWidget *window, std::function<void()> closeWindows)
    : m_window(window), m_closeWindows(std::move(closeWindows))
{
}

void ZipProcedures::closeDatabaseAndWindows()
{
    DB.close();
    m_closeWindows();
    // The file must be free before it is packed or replaced.
    QThread::msleep(1000);
    QCoreApplication::processEvents();
}

void ZipProcedures::reopenDatabase()
{
    try {
        DB = Database::open(DBPath, MainDatabaseKind);
    } catch (const EngineError &e) {
        MsgBox(m_window, errorText(e, "ZipFile() in modSubs"), QMessageBox::Ok, QMessageBox::Warning);
    }
    QCoreApplication::processEvents();
}

void ZipProcedures::ZipFile(const QString &ArchivePath, const std::vector<QString> &FileList)
{
    QFile::remove(ArchivePath);
    try {
        closeDatabaseAndWindows();
        const int result = ZipArchive::zip(ArchivePath, programFolder(), listedNames(FileList));
        if (result == ZipArchive::Success) {
            m_overwrite = false;
        } else {
            MsgBox(m_window, "Error " + QString::number(result) + " in zipping files." + QChar(13) + QChar(13)
                                 + "Zip was NOT successful.",
                   QMessageBox::Ok, QMessageBox::Warning, "Zip of file(s) failed");
            setScreenPointer(Qt::ArrowCursor);
        }
    } catch (const EngineError &e) {
        MsgBox(m_window, errorText(e, "ZipFile() in modSubs"), QMessageBox::Ok, QMessageBox::Warning);
    }
    reopenDatabase();
}

int ZipProcedures::unzipJudged(const QString &ArchivePath, const QString &targetFolder)
{
    for (int attempt = 0;; ++attempt) {
        const int result = ZipArchive::unzip(ArchivePath, targetFolder, m_overwrite);
        if (result == ZipArchive::Success) {
            setScreenPointer(Qt::ArrowCursor);
            m_overwrite = false;
            return result;
        }
        if (result == ZipArchive::FilesPresent && attempt < OverwriteRetries) {
            m_overwrite = true;
            continue;
        }
        return result;
    }
}

void ZipProcedures::unzipStaged(const QString &ArchivePath, const QString &staging, const StagedCheck &check)
{
    const int result = unzipJudged(ArchivePath, staging);
    if (result != ZipArchive::Success)
        throw EngineError(result, "Error [" + QString::number(result) + "] unzipping file.");
    if (check)
        check(staging);
}

bool ZipProcedures::UnZipFile(const QString &ArchivePath, const StagedCheck &check)
{
    std::optional<EngineError> failure;
    QTemporaryDir work(programPath(QString(RestoreStagingPrefix) + "XXXXXX"));
    StagedFiles staged(work.path(), programFolder());
    try {
        closeDatabaseAndWindows();
        if (!work.isValid())
            throw EngineError(PathFileAccessError, "Path/File access error: " + work.errorString());
        unzipStaged(ArchivePath, staged.newFolder(), check);
        staged.place();
        // The restore stands from here: the new database opened whole in the
        // staging folder, and opening it now may leave the engine's journal
        // of the new file beside it, which must never meet the old one.
        staged.keep();
    } catch (const EngineError &e) {
        failure = e;
    }
    bool opened = true;
    try {
        DB = Database::open(DBPath, MainDatabaseKind);
    } catch (const EngineError &e) {
        opened = false;
        if (!failure)
            MsgBox(m_window, errorText(e, "UnZipFile() in modSubs"));
    }
    QCoreApplication::processEvents();
    if (failure)
        throw *failure;
    return opened;
}

bool ZipProcedures::UnZipFile2(const QString &ArchivePath)
{
    try {
        const int result = unzipJudged(ArchivePath, programPath("help"));
        if (result == ZipArchive::Success || result == ZipArchive::NothingToDo)
            return true;
        MsgBox(m_window, "Error [" + QString::number(result) + "] unzipping file.", QMessageBox::Ok,
               QMessageBox::Warning);
    } catch (const EngineError &e) {
        MsgBox(m_window, errorText(e, "UnZipFile2() in modSubs"));
    }
    return false;
}
