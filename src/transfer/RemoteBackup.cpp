#include "transfer/RemoteBackup.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "transfer/ProgressDisplay.h"
#include "transfer/TransferHold.h"
#include "transfer/ZipProcedures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

void pending()
{
    QCoreApplication::processEvents();
}

QString databaseName()
{
    return DBPath.mid(DBPath.lastIndexOf('/') + 1);
}

// The installation identifier names the archive, here and on the server.
QString installationId()
{
    return plainFileName(ReadScrambledSetting("InstallationID"), "the installation identifier");
}

QString localArchivePath(const QString &installationId)
{
    return programPath(installationId + ".zip");
}

// A refused restore is an error of its own, shown like a transfer failure.
constexpr int RefusedArchive = ErrorNumber::UnrecognizedFormat;
const QString NothingRestored = QStringLiteral(" Nothing was restored.");

QString sentence(const QString &text)
{
    return text.endsWith('.') ? text : text + ".";
}

// A backup holds the database under its own name and the map pictures,
// plain files directly in the maps folder; nothing else is ever restored.
bool isBackupEntry(const QString &name, const QString &databaseName)
{
    if (name == databaseName || name == "maps/")
        return true;
    return name.startsWith("maps/") && name.count('/') == 1 && name.size() > 5;
}

// The delivered database's schema, from which every restored database is built.
const QString &deliveredScript()
{
    static const QString script = [] {
        QFile file(":/selworth.sql");
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw EngineError(ErrorNumber::FileNotFound, "File not found: the delivered database's schema");
        return QString::fromUtf8(file.readAll());
    }();
    return script;
}

// The tables and fields of the delivered database, every one of which the windows read.
const Database::Tables &deliveredTables()
{
    static const Database::Tables tables = Database::tablesOfScript(deliveredScript());
    return tables;
}

// The first table or field of the delivered database that a database lacks, or "".
QString lackingOf(const Database &db)
{
    // The engine's names ignore letter case.
    QMap<QString, QStringList> held;
    const Database::Tables tables = db.tables();
    for (auto table = tables.begin(); table != tables.end(); ++table) {
        QStringList fields;
        for (const QString &field : table.value())
            fields << field.toLower();
        held.insert(table.key().toLower(), fields);
    }
    const Database::Tables &delivered = deliveredTables();
    for (auto table = delivered.begin(); table != delivered.end(); ++table) {
        if (!held.contains(table.key().toLower()))
            return "table " + table.key();
        for (const QString &field : table.value())
            if (!held.value(table.key().toLower()).contains(field.toLower()))
                return "field " + field + " in " + table.key();
    }
    return {};
}

// The backup's database must open as a database of the program, hold every
// table and field the program reads, and be sound.
void checkReceivedDatabase(const QString &path)
{
    QString integrity;
    QString lacking;
    try {
        Database db = Database::open(path, MainDatabaseKind);
        lacking = lackingOf(db);
        if (lacking.isEmpty())
            integrity = db.first("PRAGMA integrity_check").value(0).toString();
    } catch (const EngineError &e) {
        if (e.number() != ErrorNumber::UnrecognizedFormat)
            throw;
        throw EngineError(RefusedArchive, "The backup's database is not a database of this program.");
    }
    if (!lacking.isEmpty())
        throw EngineError(RefusedArchive, "The backup's database is not a database of this program: it has no " + lacking + ".");
    if (integrity != "ok")
        throw EngineError(RefusedArchive, "The backup's database is damaged.");
}

QString bracketed(const QStringList &names)
{
    return "[" + names.join("], [") + "]";
}

// A key is never given twice, also after a restore: the backup's count of
// the keys it gave comes along where it is ahead of its records.
void keepGivenKeysUnused(const Database &db)
{
    // Copying no record of a table leaves a count of 0 for it, which is no count.
    db.execute("DELETE FROM main.sqlite_sequence WHERE seq = 0");
    if (db.first("SELECT count(*) FROM received.sqlite_master WHERE name = 'sqlite_sequence'").value(0).toInt() == 0)
        return;
    const Database::Tables &delivered = deliveredTables();
    for (auto table = delivered.begin(); table != delivered.end(); ++table) {
        if (!table.value().contains("Index"))
            continue;
        const QVariant given = db.first("SELECT seq FROM received.sqlite_sequence WHERE name = ? COLLATE NOCASE "
                                        "AND typeof(seq) = 'integer' ORDER BY seq DESC",
                                        {table.key()})
                                   .value(0);
        if (given.isNull())
            continue;
        db.execute("DELETE FROM main.sqlite_sequence WHERE name = ? AND seq < ?", {table.key(), given});
        db.execute("INSERT INTO main.sqlite_sequence (name, seq) SELECT ?, ? "
                   "WHERE NOT EXISTS (SELECT 1 FROM main.sqlite_sequence WHERE name = ?)",
                   {table.key(), given, table.key()});
    }
}

// What a database can carry besides its records (a trigger, a view, another
// table or index, a table without the delivered rules) would act inside the
// program's own writes, or let through what its windows rely on the engine
// to refuse. So the restored database is built from the delivered schema,
// and the backup's records are copied into it through its rules: a record
// that breaks one refuses the restore.
void rebuildStagedDatabase(const QString &placedFolder, const QString &workFolder)
{
    const QString staged = placedFolder + "/" + databaseName();
    const QString received = workFolder + "/received.kx2";
    if (!QFile::rename(staged, received))
        throw EngineError(ErrorNumber::PathFileAccess, "Path/File access error: " + databaseName());
    checkReceivedDatabase(received);
    Database::createFromScript(staged, deliveredScript());
    const Database db = Database::open(staged, MainDatabaseKind);
    // Nothing in the backup's schema runs with more than plain functions.
    db.execute("PRAGMA trusted_schema = OFF");
    db.execute("ATTACH DATABASE ? AS received", {received});
    try {
        Transaction copy(db);
        const Database::Tables &delivered = deliveredTables();
        for (auto table = delivered.begin(); table != delivered.end(); ++table) {
            const QString fields = bracketed(table.value());
            db.execute("INSERT INTO main.[" + table.key() + "] (" + fields + ") SELECT " + fields + " FROM received.["
                       + table.key() + "]");
        }
        keepGivenKeysUnused(db);
        copy.commit();
    } catch (const EngineError &e) {
        const QList<int> brokenRules{ErrorNumber::DuplicateValue, ErrorNumber::ConversionError,
                                     ErrorNumber::FieldTooSmall, ErrorNumber::ValueRequired};
        if (!brokenRules.contains(e.number()))
            throw;
        throw EngineError(RefusedArchive, "The backup's database holds a record that this program refuses: " + e.text());
    }
}

}

RemoteBackup::RemoteBackup(QWidget *window, ZipProcedures &zip, ProgressDisplay &progress, FtpClient::Limits limits)
    : m_window(window), m_zip(zip), m_progress(progress), m_limits(limits)
{
}

void RemoteBackup::logIn(FtpClient &ftp)
{
    ftp.setProgressEvent([this](int method, int status, const QString &text, qint64 bytes, qint64 total) {
        m_progress.Ftp1_Progress(method, status, text, bytes, total);
    });
    ftp.Login(ReadScrambledSetting("BackupURL"), ReadScrambledSetting("UpdateID"), ReadScrambledSetting("UpdatePW"));
    pending();
    ftp.setRemoteFolder(RemoteFolder);
    pending();
    ftp.setTransferType(FtpClient::TypeBinary);
    pending();
}

void RemoteBackup::endFailed(const EngineError &error, const QString &text)
{
    // Stopped because the program ends: the farmer has left, nothing to tell.
    if (error.number() != FtpClient::Stopped)
        MsgBox(m_window, text);
    setScreenPointer(Qt::ArrowCursor);
    m_progress.hideBar();
}

void RemoteBackup::mnuBackup_Click()
{
    QString archive;
    try {
        setScreenPointer(Qt::WaitCursor);
        pending();
        std::vector<QString> FileList(FileListPlaces);
        FileList[0] = databaseName();
        size_t place = 1;
        for (const Row &row : DB.query("SELECT * FROM tblMap")) {
            if (place >= FileList.size())
                throw EngineError(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
            const QString picture = row.value("Image").toString();
            FileList[place++] = "maps/" + plainFileName(picture, "the map picture \"" + picture + "\"");
        }
        const QString id = installationId();
        archive = localArchivePath(id);
        // Without its database the program has told the farmer and ends.
        if (!m_zip.ZipFile(archive, FileList)) {
            QFile::remove(archive);
            setScreenPointer(Qt::ArrowCursor);
            return;
        }
        setScreenPointer(Qt::WaitCursor);
        m_progress.showBar();
        pending();
        FtpClient ftp(m_limits);
        logIn(ftp);
        ftp.Store(id + ".zip", archive);
        pending();
        ftp.Logout();
        pending();
        QFile::remove(archive);
        m_progress.hideBar();
        pending();
        setScreenPointer(Qt::ArrowCursor);
        pending();
        MsgBox(m_window, "Remote Backup Complete!", QMessageBox::Ok, QMessageBox::Information);
    } catch (const EngineError &e) {
        if (!archive.isEmpty())
            QFile::remove(archive);
        endFailed(e, errorText(e, "mnuBackup_Click()"));
    }
}

QString RemoteBackup::refusalOf(const QString &archivePath, const QString &databaseName)
{
    QStringList names;
    const int checked = ZipArchive::safeEntryNames(archivePath, names);
    if (checked == ZipArchive::UnsafeEntry)
        return "The backup holds a file that would be placed outside the program folder.";
    if (checked != ZipArchive::Success)
        return "The backup is not a readable ZIP archive.";
    for (const QString &name : names)
        if (!isBackupEntry(name, databaseName))
            return "The backup holds \"" + name + "\", which is no part of a backup.";
    if (!names.contains(databaseName))
        return "The backup holds no database.";
    return QString();
}

void RemoteBackup::mnuRestore_Click(const std::function<void()> &shown)
{
    QString archive;
    try {
        setScreenPointer(Qt::WaitCursor);
        pending();
        setScreenPointer(Qt::WaitCursor);
        m_progress.showBar();
        pending();
        const QString id = installationId();
        archive = localArchivePath(id);
        const QString remoteName = id + ".zip";
        FtpClient ftp(m_limits);
        logIn(ftp);
        ftp.List("-lr *.zip");
        bool found = false;
        ftp.walkListing([&](const QString &name) { found = found || name == remoteName; });
        if (found) {
            ftp.Retrieve(remoteName, archive);
            pending();
        }
        ftp.Logout();
        pending();
        m_progress.hideBar();
        pending();
        if (!found) {
            setScreenPointer(Qt::ArrowCursor);
            pending();
            MsgBox(m_window, "There is not a backup on the server for you to download.", QMessageBox::Ok,
                   QMessageBox::Information);
            return;
        }
        const QString refusal = refusalOf(archive, databaseName());
        if (!refusal.isEmpty())
            throw EngineError(RefusedArchive, refusal + NothingRestored);
        {
            // The unpacking, the check and rebuild of the received database
            // and the reopening are one long step for the farmer.
            const HourglassHold hourglass;
            bool opened = false;
            try {
                opened = m_zip.UnZipFile(archive, rebuildStagedDatabase);
            } catch (const EngineError &e) {
                throw EngineError(e.number(), sentence(e.text()) + NothingRestored);
            }
            QFile::remove(archive);
            if (!opened)
                return;
            // The restore stands; the program is ending and nobody is left to tell.
            if (TransferHold::stopping())
                return;
            shown();
        }
        setScreenPointer(Qt::ArrowCursor);
        pending();
        if (TransferHold::stopping())
            return;
        MsgBox(m_window, "Remote Restore Complete!", QMessageBox::Ok, QMessageBox::Information);
    } catch (const EngineError &e) {
        if (!archive.isEmpty())
            QFile::remove(archive);
        endFailed(e, "Error " + QString::number(e.number()) + ": " + e.text() + " in mnuRestore_Click().");
    }
}
