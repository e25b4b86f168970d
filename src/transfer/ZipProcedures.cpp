#include "transfer/ZipProcedures.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/FtpClient.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "platform/StagedFiles.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"
#include "transfer/TransferHold.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {


// The names up to the first empty place, walked as the component's 16-bit index would.
QStringList listedNames(const std::vector<QString> &FileList)
{
    QStringList names;
    for (int i = 0;; ++i) {
        if (i > 32767)
            throw EngineError(ErrorNumber::Overflow, "Overflow");
        if (i >= int(FileList.size()))
            throw EngineError(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
        if (FileList[size_t(i)].isEmpty())
            break;
        names << FileList[size_t(i)];
    }
    if (names.isEmpty())
        throw EngineError(ErrorNumber::InvalidProcedureCall, "Invalid procedure call or argument");
    return names;
}

// Between the long steps of a restore the session's end is heard, and a
// restore told to stop ends there, before anything is placed: the farmer's
// files stay as they were.
void endWhenStopped()
{
    QCoreApplication::processEvents();
    if (TransferHold::stopping())
        throw EngineError(FtpClient::Stopped, "The restore was stopped: the program is ending.");
}

EngineError databaseInUse()
{
    return EngineError(ErrorNumber::FileLocked, "Could not use '" + DBPath + "'; file already in use.");
}

// Another program's journal beside the database, left by a write under way
// or by a killed one, would be played by the engine into whatever file
// stands under the database's name next.
void refuseJournalBeside(const QStringList &suffixes)
{
    for (const QString &suffix : suffixes)
        if (QFileInfo::exists(DBPath + suffix))
            throw databaseInUse();
}

// A lock that another program goes on holding, after the wait that a write
// would give it, makes the database one in use.
template <typename Step>
auto refusedWhileLocked(const Step &step)
{
    try {
        return step();
    } catch (const EngineError &e) {
        if (e.number() == ErrorNumber::FileLocked)
            throw databaseInUse();
        throw;
    }
}

void lockExclusively(const Database &db)
{
    refusedWhileLocked([&db] { return db.execute("BEGIN EXCLUSIVE"); });
}

// Whether the program's own open database may be replaced: nobody else holds
// it and no journal of another program lies beside it.
void refuseHeldDatabase()
{
    refuseJournalBeside({"-journal"});
    lockExclusively(DB);
    DB.execute("ROLLBACK");
}

// With the program's own connection closed, a connection that keeps every
// other program out while the database is replaced; none may have it open
// in WAL mode, whose log the engine would take for the new file's.
Database lockedAgainstOthers()
{
    refuseJournalBeside({"-journal", "-wal"});
    Database holder = refusedWhileLocked([] { return Database::openWhenFree(DBPath, MainDatabaseKind); });
    lockExclusively(holder);
    return holder;
}

}

ZipProcedures::ZipProcedures(QWidget *window, std::function<void()> closeWindows)
    : m_window(window), m_closeWindows(std::move(closeWindows))
{
}

void ZipProcedures::closeDatabase()
{
    DB.close();
    // The file must be free before it is packed or replaced.
    QThread::msleep(1000);
    QCoreApplication::processEvents();
}

bool ZipProcedures::reopenDatabase(const QString &procedure, QMessageBox::Icon icon)
{
    bool opened = true;
    try {
        DB = Database::openWhenFree(DBPath, MainDatabaseKind);
    } catch (const EngineError &e) {
        opened = false;
        MsgBox(m_window, errorText(e, procedure), QMessageBox::Ok, icon);
        // As at the start, the program cannot go on without its database.
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
    }
    QCoreApplication::processEvents();
    return opened;
}

bool ZipProcedures::ZipFile(const QString &ArchivePath, const std::vector<QString> &FileList)
{
    QFile::remove(ArchivePath);
    // The file alone may lack records that its journal or log still holds,
    // or be in the middle of another program's write.
    const QString databaseName = QFileInfo(DBPath).fileName();
    QTemporaryDir copyFolder;
    QMap<QString, QString> readFrom;
    try {
        // The windows close while the database is open, so that a row still
        // being typed in one of them is stored, or refused with its own
        // message, before the records are packed.
        m_closeWindows();
        if (std::find(FileList.cbegin(), FileList.cend(), databaseName) != FileList.cend()) {
            if (!copyFolder.isValid())
                throw EngineError(ErrorNumber::PathFileAccess, "Path/File access error: " + copyFolder.errorString());
            readFrom.insert(databaseName, copyFolder.filePath(databaseName));
            DB.copyTo(readFrom.value(databaseName));
        }
        closeDatabase();
        const int result = ZipArchive::zip(ArchivePath, programFolder(), listedNames(FileList), readFrom);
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
    return reopenDatabase("ZipFile() in modSubs", QMessageBox::Warning);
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

bool ZipProcedures::UnZipFile(const QString &ArchivePath, const StagedCheck &check)
{
    refuseHeldDatabase();
    std::optional<EngineError> failure;
    QTemporaryDir work(programPath(QString(RestoreStagingPrefix) + "XXXXXX"));
    StagedFiles staged(work.path(), programFolder());
    try {
        m_closeWindows();
        closeDatabase();
        if (!work.isValid())
            throw EngineError(ErrorNumber::PathFileAccess, "Path/File access error: " + work.errorString());
        const int result = unzipJudged(ArchivePath, staged.newFolder());
        if (result != ZipArchive::Success)
            throw ZipArchive::unzipError(result);
        endWhenStopped();
        if (check)
            check(staged.newFolder(), work.path());
        endWhenStopped();
        const Database holder = lockedAgainstOthers();
        staged.place();
        // The restore stands from here: the new database opened whole in the
        // staging folder, and opening it now may leave the engine's journal
        // of the new file beside it, which must never meet the old one.
        staged.keep();
    } catch (const EngineError &e) {
        failure = e;
    }
    const bool opened = reopenDatabase("UnZipFile() in modSubs", QMessageBox::NoIcon);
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
        MsgBox(m_window, ZipArchive::unzipError(result).text(), QMessageBox::Ok, QMessageBox::Warning);
    } catch (const EngineError &e) {
        MsgBox(m_window, errorText(e, "UnZipFile2() in modSubs"));
    }
    return false;
}
