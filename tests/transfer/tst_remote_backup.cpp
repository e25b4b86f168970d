/*
 * Tests the main window's remote backup and restore against test FTPS servers. Most tests build a
 * farm in a fixture program folder, point the saved settings at the server with pointAt, trigger a
 * menu action and answer its message boxes through ModalBoxes. They then compare the farmer's
 * files, records, folder entries and the server's folder with snapshots taken before. The helpers
 * make archives, take snapshots byte by byte or record by record, start the built program on
 * folder copies, and run other programs and vsftpd. Faults come from server options, file-step
 * watchers, a small disk, a read fault, SIGTERM and database locks.
 */
#include "FileSteps.h"
#include "DocumentedConfiguration.h"
#include "FtpServer.h"
#include "LoggingProxy.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "PointerSamples.h"
#include "ReadFault.h"
#include "RunningCopy.h"
#include "SmallDisk.h"
#include "HostileArchives.h"
#include "StartRun.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"
#include "OnScreen.h"
#include "platform/BoundControls.h"
#include "platform/ProgramFolder.h"
#include "platform/SessionEnd.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "startup/StartProcedure.h"
#include "windowkit/ToolWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QRandomGenerator>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QProcess>
#include <QSet>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The archive's name on the server and in the program folder: the InstallationID that pointAt
// saves, with .zip added.
const QString Archive = "farm0001.zip";

// The two menu items that move the farmer's files, with the message each ends with.
void backupAndRestoreRows()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("complete");
    QTest::newRow("backup") << "mnuBackup" << "Remote Backup Complete!";
    QTest::newRow("restore") << "mnuRestore" << "Remote Restore Complete!";
}

// The farmer's files: the database and the pictures, byte for byte.
QMap<QString, QByteArray> farmFiles(const TestFolder &f)
{
    // The database is keyed as selworth.kx2 whatever its path, and each picture as "maps/" plus
    // its name, the way the archive names its entries. Only plain files directly in maps count,
    // and hidden ones do not. QMap keeps the keys sorted, so two snapshots compare name by name.
    QMap<QString, QByteArray> files{{"selworth.kx2", contents(f.databasePath())}};
    for (const QString &name : QDir(f.file("maps")).entryList(QDir::Files))
        files["maps/" + name] = contents(f.file("maps/" + name));
    return files;
}

// Every record of a database, table by table in the order of the keys.
QByteArray recordsOf(const QString &databasePath)
{
    // Opened read-only, so reading a backup's copy leaves its bytes as they were.
    const Database db = Database::open(databasePath, {.applicationId = 0, .tables = {}, .readOnly = true});
    QByteArray records;
    // Tables come in order of name, so two databases with the same records give the same bytes
    // whatever order their tables were made in.
    for (const Row &table : db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        records += table.value(0).toString().toUtf8() + ":\n";
        // The counts of the keys given, by table; every other table's records by key.
        const QString name = table.value(0).toString();
        // Every table is read by rowid except sqlite_sequence, which is read by table name. This
        // way a rebuilt database that wrote its counts in another order still gives the same
        // bytes.
        for (const Row &row : db.query("SELECT * FROM [" + name + "] ORDER BY " + (name == "sqlite_sequence" ? "name" : "rowid"))) {
            QStringList values;
            for (const QVariant &value : row.values())
                values << (value.isNull() ? "Null" : value.toString());
            records += values.join('|').toUtf8() + "\n";
        }
    }
    return records;
}

// The farmer's files, the database by its records: a restore builds the
// database anew from the records of the backup.
QMap<QString, QByteArray> farmRecords(const TestFolder &f)
{
    QMap<QString, QByteArray> files = farmFiles(f);
    files["selworth.kx2"] = recordsOf(f.databasePath());
    return files;
}

QStringList serverFiles(const FtpServer &server)
{
    // Only plain files, sorted by name, so anything left beside the archive shows as another
    // entry.
    return QDir(server.file("herds/backup")).entryList(QDir::Files, QDir::Name);
}

void pointAt(const TestFolder &f, const FtpServer &server, const QString &password = FtpServer::Password)
{
    // setConfig is not const, hence the cast. The client is given the test server's certificate as
    // its CA file.
    const_cast<TestFolder &>(f).setConfig("Transfer/CAFile", server.caFile());
    // BackupURL takes the server's host:port. Passing a password other than the server's makes the
    // login fail.
    SaveScrambledSetting("BackupURL", server.host());
    SaveScrambledSetting("UpdateID", FtpServer::User);
    SaveScrambledSetting("UpdatePW", password);
    SaveScrambledSetting("InstallationID", "farm0001");
}

// Every file and folder in the program folder, hidden ones included, but
// the running copy's lock, which is there from the main window's start on.
QStringList folderEntries(const TestFolder &f)
{
    QStringList entries;
    // Hidden entries are listed too, so a staging folder such as .restore-… or any leftover part
    // shows.
    QDirIterator it(f.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(f.path()).relativeFilePath(it.next());
    // The lock is matched by its file name, so it is dropped only where it lies at the top of the
    // program folder.
    entries.removeOne(QFileInfo(singleCopyLockPath()).fileName());
    entries.sort();
    return entries;
}

QStringList chooserTexts(frmMain *w)
{
    QStringList texts;
    // Texts in the chooser's order, so a comparison also checks which map comes first.
    for (int i = 0; i < w->mapChooser()->count(); ++i)
        texts << w->mapChooser()->itemText(i);
    return texts;
}

// Makes the map's picture noise, which does not pack smaller: an archive
// holding it is about as large as its files, and moves slowly.
bool paintNoise(const TestFolder &f, qint64 map)
{
    // 1200 by 800 random pixels from a fixed seed, so every run paints the same picture. It is
    // saved as a JPG at quality 100 over the map's own picture file, found by the map's Image
    // field. Returns whether the save worked.
    QImage noise(1200, 800, QImage::Format_RGB32);
    QRandomGenerator random(19);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
    const QString picture = DB.first("SELECT [Image] FROM tblMap WHERE [Index] = ?", {map}).value(0).toString();
    return noise.save(f.file("maps/" + picture), "JPG", 100);
}

// Returns the path, so a fixture can be built in a folder made on the spot.
QString madeFolder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

// Copies a folder with everything in it, hidden files included.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString copy = to + "/" + QDir(from).relativeFilePath(path);
        // QFile::copy does not overwrite an existing file, so copies go into a new folder, as each
        // numbered one of the kill test is.
        if (it.fileInfo().isDir())
            QDir().mkpath(copy);
        else
            QFile::copy(path, copy);
    }
}

// A start of the built program on a program folder, with settings and a
// temp folder of its own beside it.
class Start
{
public:
    // The program folder is surroundings/program. The XDG variables send user and machine settings
    // to user and machine, temp files go to tmp, and the offscreen platform needs no display. The
    // process starts at once, and running() tells when it is up.
    explicit Start(const QString &surroundings) : m_surroundings(surroundings)
    {
        QDir(surroundings).mkpath("tmp");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VERDANTA_PROGRAM_FOLDER", surroundings + "/program");
        env.insert("XDG_CONFIG_HOME", surroundings + "/user");
        env.insert("XDG_CONFIG_DIRS", surroundings + "/machine");
        env.insert("TMPDIR", surroundings + "/tmp");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        m_process.setProgram(VERDANTA_EXECUTABLE);
        m_process.start();
    }
    // Killing and waiting here means no start outlives the test that made it.
    ~Start()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // The copy has started: it holds its lock.
    bool running() const
    {
        // Both conditions are needed, because the process counts as running before the program has
        // reached its lock.
        return m_process.state() == QProcess::Running && copyRunsIn(m_surroundings + "/program");
    }
    bool ended() const { return m_process.state() == QProcess::NotRunning; }
    // A copy that has ended has no process left: its id is 0, which would
    // signal the test's own process group.
    void end()
    {
        if (m_process.state() == QProcess::Running && m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), SIGTERM);
    }
    // Waits up to 30 s. Only a normal exit with code 0 counts, so a kill, a crash or an error code
    // each make it false.
    bool endedCleanly()
    {
        m_process.waitForFinished(30000);
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }

private:
    QString m_surroundings;
    QProcess m_process;
};

// What is left of a restore or a transfer, anywhere below a folder.
QStringList leftovers(const QString &folder)
{
    // Names starting with .restore- (the restore's staging folders) or ending in .part, at any
    // depth, given relative to the folder.
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.startsWith(".restore-") || name.endsWith(".part"))
            found << QDir(folder).relativeFilePath(it.filePath());
    }
    return found;
}

QMap<QString, QByteArray> picturesOf(const QMap<QString, QByteArray> &files)
{
    QMap<QString, QByteArray> pictures = files;
    pictures.remove("selworth.kx2");
    return pictures;
}

void run(frmMain *w, const char *item)
{
    // The action is found by object name and must exist. trigger returns once its connected slots
    // have returned, and the tests rely on the transfer and its message boxes being over by then.
    w->findChild<QAction *>(item)->trigger();
}

void run(frmMain *w, const QString &item)
{
    // qPrintable's buffer lives to the end of the full expression, which covers the call.
    run(w, qPrintable(item));
}

// An archive with the given entries, each from bytes.
// Twenty backups in a row, each told complete and each leaving the whole
// archive on the server: a cut archive is no consistent ZIP archive.
bool twentyBackupsLand(frmMain *w, const QString &archiveOnServer)
{
    // One press per backup, because the boxes' texts add up. After backup i+1 there must be i+1
    // completion messages, and the archive on the server must list two entries: the database and
    // the one map's picture that both callers set up.
    ModalBoxes boxes;
    for (int i = 0; i < 20; ++i) {
        boxes.press(QMessageBox::Ok);
        run(w, "mnuBackup");
        QStringList entries;
        if (boxes.texts() != QStringList(i + 1, "Remote Backup Complete!")
            || ZipArchive::safeEntryNames(archiveOnServer, entries) != ZipArchive::Success || entries.size() != 2) {
            // The first failure stops the run and logs everything said so far.
            qWarning("backup %d: %s", i + 1, qPrintable(boxes.texts().join(" | ")));
            return false;
        }
    }
    return true;
}

// Entries are written below in/sub and zipped by names relative to it, so a name such as ../x
// reaches in/x, one folder up. The names go in key order, and each call overwrites made.zip in the
// same folder.
QString archiveOf(const QString &folder, const QMap<QString, QByteArray> &entries)
{
    QDir(folder).mkpath("in/sub");
    QStringList names;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        write(folder + "/in/sub/" + it.key(), it.value());
        names << it.key();
    }
    const QString path = folder + "/made.zip";
    ZipArchive::zip(path, folder + "/in/sub", names);
    return path;
}

// The pages of a file that the machine holds in its memory and has not yet
// written to the disk; -1 where the kernel does not tell (before Linux 6.5).
qint64 pagesNotOnDisk(const QString &path)
{
    struct Range
    {
        // An offset and a length of 0 ask for the whole file.
        quint64 offset = 0, length = 0;
    } whole;
    struct Pages
    {
        quint64 cached, dirty, writeback, evicted, recentlyEvicted;
    } pages = {};
    // cachestat(2), which the C library does not wrap yet.
    constexpr long CacheStat = 451;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The flags must be 0. Where the kernel lacks the call it fails and the answer is -1, as it is
    // when the file does not open.
    const bool told = ::syscall(CacheStat, fd, &whole, &pages, 0) == 0;
    ::close(fd);
    // Dirty pages and pages being written back are together what a power cut could still lose.
    return told ? qint64(pages.dirty + pages.writeback) : -1;
}

// Whether the disk of the folder tells a file written from one synced.
bool diskTellsWhatIsWritten(const QString &folder)
{
    // 64 KiB written without a sync must show some unwritten pages, and none after fsync. Only a
    // disk that shows both can tell a synced file from one merely written. The probe is removed
    // either way.
    const QString probe = QDir(folder).filePath("probe");
    write(probe, QByteArray(1 << 16, 'x'));
    const bool unwrittenSeen = pagesNotOnDisk(probe) > 0;
    QFile file(probe);
    const bool synced = file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0 && pagesNotOnDisk(probe) == 0;
    file.remove();
    return unwrittenSeen && synced;
}

// A backup on the server of a farm with the maps North and South, and the
// farm without South since; gives the backup's records.
QMap<QString, QByteArray> backUpTwoMapsThenDeleteOne(MainWindowFixture &f, const FtpServer &server)
{
    // North and South are added, their records taken and the archive written straight onto the
    // server, not by the program. Then only South's row is deleted, so its picture file stays.
    f.addMap("North");
    f.addMap("South");
    pointAt(f, server);
    const QMap<QString, QByteArray> restored = farmRecords(f);
    QTemporaryDir work;
    write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
    DB.execute("DELETE FROM tblMap WHERE [MapName] = 'South'");
    return restored;
}

// A backup and a restore that take a few seconds: a map picture of noise on a
// slow server, which holds the last good backup, the picture unchanged and a
// second map. onTick runs every 20 ms while the progress bar shows, with the
// number of the tick.
struct SlowTransfer
{
    // Members are built in the order declared, so the server exists before the fixture and the
    // work folder. The backup on the server holds North alone. South is added afterwards, so
    // before and entries describe a farm that differs from the backup.
    explicit SlowTransfer(FtpServer::Options options) : server(options)
    {
        const qint64 map = f.addMap("North");
        paintNoise(f, map);
        pointAt(f, server);
        backedUp = farmFiles(f);
        backedUpRecords = recordsOf(f.databasePath());
        lastGood = contents(archiveOf(work.path(), backedUp));
        write(server.file("herds/backup/" + Archive), lastGood);
        f.addMap("South");
        before = farmFiles(f);
        entries = folderEntries(f);
    }

    void run(frmMain *w, const QString &item)
    {
        // Ticks count from 1 and only while the bar shows. The timer fires only while the transfer
        // lets the event loop run, and ::run names the free function that the member hides.
        auto *bar = w->findChild<QWidget *>("ProgressBar1");
        int tick = 0;
        QTimer ticks;
        ticks.setInterval(20);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (bar->isVisible() && onTick)
                onTick(++tick);
        });
        ticks.start();
        ::run(w, item);
    }

    FtpServer server;
    MainWindowFixture f;
    QTemporaryDir work;
    QMap<QString, QByteArray> backedUp;
    QByteArray backedUpRecords;
    QByteArray lastGood;
    QMap<QString, QByteArray> before;
    QStringList entries;
    // Set by the test before run. Left empty, nothing runs on the ticks and none are counted.
    std::function<void(int)> onTick;
};

// Another program on the database file, as Python's sqlite3 module runs it:
// it runs the statements, then keeps the file open (and any transaction they
// began) for holdSeconds, or until it is ended when that is negative.
class OtherProgram
{
public:
    OtherProgram(const QString &database, const QStringList &statements, double holdSeconds = -1)
    {
        // The script gets the database, the hold and the statements as arguments.
        // isolation_level=None leaves transactions to the statements, so a BEGIN stays open, and
        // timeout=0 makes a busy database fail at once. It prints ready only after every statement
        // has run.
        static const char *script = R"(
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=0)
for statement in sys.argv[3:]:
    c.execute(statement).fetchall()
print('ready', flush=True)
if float(sys.argv[2]) >= 0:
    time.sleep(float(sys.argv[2]))
else:
    sys.stdin.read()
)";
        m_process.start("/usr/bin/python3", QStringList{"-c", script, database, QString::number(holdSeconds)} + statements);
        // Waits up to 10 s for the first output. A statement that fails ends the script before
        // ready, and ready() is then false.
        m_process.waitForReadyRead(10000);
        m_ready = m_process.readAllStandardOutput().startsWith("ready");
    }
    ~OtherProgram() { end(); }
    bool ready() const { return m_ready; }
    void end()
    {
        // Closing its input ends a negative hold, while a positive one runs out its sleep, waited
        // for up to 20 s. The destructor calls this, so the other program's lock ends with the
        // object's scope.
        m_process.closeWriteChannel();
        m_process.waitForFinished(20000);
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

// A map with the pastures North and South, one animal type and a batch of
// 10 cows in North.
struct TwoPastures
{
    explicit TwoPastures(MainWindowFixture &f)
    {
        // The hotspots are boxes 0 and 1 of the map, so a click on label 1 picks South.
        const qint64 map = f.addMap("Home");
        north = f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        south = f.addHotspot(map, 1, "South", 1800, 300, 3000, 1200);
        cows = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                  {north, cows, 10, "2026-01-05 08:00:00"});
    }
    qint64 north = 0;
    qint64 south = 0;
    qint64 cows = 0;
};

// The farmer adds cows to a pasture through the add window.
void addCows(MainWindowFixture &f, int boxIndex, const QString &count)
{
    // Add opens frmAddAnimals. The pasture is chosen by clicking its box's label and the type from
    // the combo's popup with Return; then the count is typed and Add clicked.
    f.press("Add");
    ToolWindow *window = f.window()->toolWindow("frmAddAnimals");
    QVERIFY(window && window->isVisible());
    QTest::mouseClick(f.window()->label(boxIndex), Qt::LeftButton);
    auto *types = window->findChild<BoundCombo *>("cboAnimalType");
    types->showPopup();
    types->view()->setCurrentIndex(types->view()->model()->index(types->findText("Cow"), 0));
    QTest::keyClick(types->view(), Qt::Key_Return);
    QTest::keyClicks(window->findChild<QLineEdit *>("txtCount"), count);
    QVERIFY(clickControl(window->findChild<QPushButton *>("cmdAdd")));
}

// The batches as (pasture, count), in the order they were added.
QList<QPair<qint64, qint64>> batches(const Database &db)
{
    QList<QPair<qint64, qint64>> found;
    for (const Row &row : db.query("SELECT PastureIndex, [Count] FROM tblMovement ORDER BY [Index]"))
        found << qMakePair(row.value(0).toLongLong(), row.value(1).toLongLong());
    return found;
}

// The database packed in the archive on the server.
QString archivedDatabase(const FtpServer &server, const QTemporaryDir &work)
{
    // The server's archive is unpacked into archived below the work folder, and the database's
    // path inside it is returned.
    const QString folder = work.filePath("archived");
    QDir().mkpath(folder);
    ZipArchive::unzip(server.file("herds/backup/" + Archive), folder, true);
    return folder + "/selworth.kx2";
}

Database readOnly(const QString &path)
{
    return Database::open(path, {.applicationId = 0, .tables = {}, .readOnly = true});
}

QString schemaOf(const Database &db)
{
    QStringList entries;
    // The sql text is part of each entry, so a trigger, view, index or changed column rule makes
    // two schemas differ.
    for (const Row &row : db.query("SELECT type, name, sql FROM sqlite_master ORDER BY name"))
        entries << row.value(0).toString() + " " + row.value(1).toString() + ": " + row.value(2).toString();
    return entries.join('\n');
}

}

namespace {

// A port of 127.0.0.1 that was free a moment ago; 0 when none was.
int freePort()
{
    // Binding port 0 lets the kernel choose a free port, which getsockname reads back. The socket
    // is then closed, so another process may take the port before it is used.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), size) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

bool accepts(int port)
{
    // True once something listens on the port; used to wait for vsftpd to be up.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// vsftpd, the FTPS server Debian ships, with its own TLS defaults (TLS 1.3
// offered), on 127.0.0.1: an anonymous account that may store, rename and
// delete in herds/backup. Not running when vsftpd is not installed.
class Vsftpd
{
public:
    static constexpr const char *Program = "/usr/sbin/vsftpd";

    Vsftpd()
    {
        // home is the anonymous root with herds/backup in it, and empty serves as the secure
        // chroot folder.
        QDir(m_dir.path()).mkpath("home/herds/backup");
        QDir(m_dir.path()).mkpath("empty");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                  m_dir.filePath("key.pem"), "-out", caFile()});
        openssl.waitForFinished(30000);
        const int port = freePort();
        // background=NO keeps vsftpd as the process QProcess started, and run_as_launching_user
        // lets it run without root. The ssl lines force TLS on both login and data. The anon lines
        // give the anonymous account storing, renaming and deleting in its root.
        const QByteArray settings = "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" + QByteArray::number(port)
                                    + "\nbackground=NO\nrun_as_launching_user=YES\nanonymous_enable=YES\n"
                                      "no_anon_password=YES\nwrite_enable=YES\nanon_upload_enable=YES\n"
                                      "anon_other_write_enable=YES\nanon_world_readable_only=NO\nlocal_enable=NO\n"
                                      "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
                                      "force_anon_data_ssl=YES\nrequire_ssl_reuse=NO\nseccomp_sandbox=NO\n"
                                      "isolate=NO\nisolate_network=NO\nxferlog_enable=NO\n"
                                      "anon_root=" + QFile::encodeName(m_dir.filePath("home"))
                                    + "\nsecure_chroot_dir=" + QFile::encodeName(m_dir.filePath("empty"))
                                    + "\nrsa_cert_file=" + QFile::encodeName(caFile())
                                    + "\nrsa_private_key_file=" + QFile::encodeName(m_dir.filePath("key.pem")) + "\n";
        write(m_dir.filePath("vsftpd.conf"), settings);
        m_process.start(Program, {m_dir.filePath("vsftpd.conf")});
        // The port is kept only when one was found, vsftpd started and the port accepts within 5
        // s; otherwise running() is false.
        if (port > 0 && m_process.waitForStarted(5000) && QTest::qWaitFor([port] { return accepts(port); }, 5000))
            m_port = port;
    }
    ~Vsftpd()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool running() const { return m_port > 0; }
    // In the host:port form that BackupURL takes.
    QString host() const { return "127.0.0.1:" + QString::number(m_port); }
    QString caFile() const { return m_dir.filePath("cert.pem"); }
    QString file(const QString &relative) const { return m_dir.filePath("home/" + relative); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

}

class RemoteBackupAndRestore : public QObject
{
    Q_OBJECT
private slots:
    void backupThenRestoreBringsEverythingBack()
    {
        FtpServer server;
        QVERIFY(server.running());
        MainWindowFixture f;
        f.addMap("North");
        f.addMap("South");
        pointAt(f, server);
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmRecords(f);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuBackup");
        QCOMPARE(boxes.texts(), QStringList{"Remote Backup Complete!"});
        QCOMPARE(serverFiles(server), QStringList{Archive});
        // The backup leaves no copy of the archive in the program folder, and the progress bar is
        // hidden again.
        QVERIFY(!QFile::exists(f.file(Archive)));
        QVERIFY(!w->findChild<QWidget *>("ProgressBar1")->isVisible());

        DB.execute("DELETE FROM tblMap WHERE [MapName] = 'South'");
        // Keys are sorted and "maps/…" comes before "selworth.kx2", so key 0 is a picture. mid(5)
        // drops "maps/", and the picture is overwritten with a 30 by 30 one for the restore to
        // bring back.
        f.makePicture("maps/" + before.keys().at(0).mid(5), 30, 30);
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        // last(), since the backup's message came first.
        QCOMPARE(boxes.texts().last(), QString("Remote Restore Complete!"));
        QCOMPARE(farmRecords(f), before);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 2);
        QVERIFY(!QFile::exists(f.file(Archive)));
        QVERIFY(!QFile::exists(f.databasePath() + ".before-restore"));
    }

    void twoBackupsLeaveTheNewerOneAlone()
    {
        FtpServer server;
        MainWindowFixture f;
        f.addMap("North");
        pointAt(f, server);
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        run(w, "mnuBackup");
        f.addMap("South");
        run(w, "mnuBackup");
        QCOMPARE(boxes.texts(), QStringList(2, "Remote Backup Complete!"));
        QCOMPARE(serverFiles(server), QStringList{Archive});
        QStringList entries;
        ZipArchive::safeEntryNames(server.file("herds/backup/" + Archive), entries);
        // After South was added, the archive holds three entries, the database and both pictures.
        // It is still the only file on the server, so the second backup replaced the first.
        QCOMPARE(entries.size(), 3);
        QVERIFY(!QFile::exists(f.file(Archive)));
    }

    void aNameDifferingInCaseIsNoBackup()
    {
        FtpServer server;
        MainWindowFixture f;
        pointAt(f, server);
        // Only FARM0001.zip lies on the server. The test expects the lookup of farm0001.zip to go
        // by case, so the restore finds nothing and changes nothing.
        write(server.file("herds/backup/FARM0001.zip"), contents(f.databasePath()));
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts(), QStringList{"There is not a backup on the server for you to download."});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        QCOMPARE(farmFiles(f), before);
    }

    void faultsKeepTheLastGoodBackupAndTheLocalData_data()
    {
        // Eight rows: each menu item with each fault.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("item");
        for (const char *item : {"mnuBackup", "mnuRestore"}) {
            for (const char *fault : {"server down", "wrong password", "no folder", "cut transfer"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(item, fault))) << QString(fault) << QString(item);
        }
    }

    void faultsKeepTheLastGoodBackupAndTheLocalData()
    {
        QFETCH(QString, fault);
        QFETCH(QString, item);
        FtpServer::Options options;
        // With no folder, the server lacks herds/backup. A cut transfer is broken after 1000
        // bytes.
        options.backupFolder = fault != "no folder";
        options.cutAfter = fault == "cut transfer" ? 1000 : -1;
        FtpServer server(options);
        MainWindowFixture f;
        f.addMap("North", 800, 600);
        pointAt(f, server, fault == "wrong password" ? "wrong" : FtpServer::Password);
        // No server is expected on port 1 of this machine, so the connection fails.
        if (fault == "server down")
            SaveScrambledSetting("BackupURL", "127.0.0.1:1");
        QTemporaryDir work;
        const QByteArray lastGood = contents(archiveOf(work.path(), farmFiles(f)));
        // The archive must be longer than 1000 bytes for the cut to fall inside it, which the 800
        // by 600 maps make sure of.
        QVERIFY(lastGood.size() > 1000);
        if (options.backupFolder)
            write(server.file("herds/backup/" + Archive), lastGood);
        f.addMap("South", 800, 600);
        frmMain *w = f.open();
        w->setTransferLimits(FtpServer::ShortLimits);
        const QMap<QString, QByteArray> before = farmFiles(f);

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // A backup may show a second box, so a second answer is ready. The count is checked below
        // to be one or two.
        if (item == "mnuBackup")
            boxes.press(QMessageBox::Ok);
        run(w, qPrintable(item));
        QVERIFY(!boxes.texts().isEmpty());
        // Each failure ends with the menu item's handler name, never shows the password, and is no
        // completion message.
        QVERIFY2(boxes.texts().last().endsWith(item + "_Click()."), qPrintable(boxes.texts().last()));
        QVERIFY(!boxes.texts().last().contains(FtpServer::Password));
        QVERIFY(!boxes.texts().last().contains("Complete!"));
        if (item == "mnuBackup")
            QVERIFY(boxes.texts().size() == 1 || boxes.texts().size() == 2);
        if (options.backupFolder) {
            // Nothing half-sent stays beside the last good backup.
            QCOMPARE(serverFiles(server), QStringList{Archive});
            QCOMPARE(contents(server.file("herds/backup/" + Archive)), lastGood);
        }
        QCOMPARE(farmFiles(f), before);
        QVERIFY(!QFile::exists(f.file(Archive)));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 2);
        QVERIFY(!w->findChild<QWidget *>("ProgressBar1")->isVisible());
    }

    // The disk fails under the archive while it is being sent: the farmer is
    // told, and the last good backup stays on the server.
    void aFailedReadOfTheArchiveDuringTheStoreIsReported()
    {
        FtpServer server;
        MainWindowFixture f;
        paintNoise(f, f.addMap("North"));
        pointAt(f, server);
        QTemporaryDir work;
        const QByteArray lastGood = contents(archiveOf(work.path(), farmFiles(f)));
        write(server.file("herds/backup/" + Archive), lastGood);
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        {
            // The locally made archive fails to read at 64 KiB (64 << 10 is 65536). The noise
            // picture makes the archive larger than that, so the fault strikes while it is sent.
            // The fault is lifted at the end of the block, before the checks.
            const ReadFault fault(f.file(Archive), 64 << 10);
            run(w, "mnuBackup");
            QVERIFY(ReadFault::struck());
        }
        QCOMPARE(boxes.texts().size(), 1);
        // The message names the archive and ends with the handler. The text between the brackets
        // is left free.
        QVERIFY2(boxes.last().startsWith("Store failed: the file " + Archive + " could not be read [")
                     && boxes.last().endsWith("] in mnuBackup_Click()."),
                 qPrintable(boxes.last()));
        QCOMPARE(serverFiles(server), QStringList{Archive});
        QCOMPARE(contents(server.file("herds/backup/" + Archive)), lastGood);
        QCOMPARE(farmFiles(f), before);
        QVERIFY(!QFile::exists(f.file(Archive)));
        QVERIFY(!w->findChild<QWidget *>("ProgressBar1")->isVisible());
    }

    void badArchivesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        // notOurs.chopped(1) drops its full stop, so the two rows read "…of this program: it has
        // no table tblAnimal_Type."
        const QString notOurs = "The backup's database is not a database of this program.";
        const QString noTypes = ": it has no table tblAnimal_Type.";
        QTest::newRow("not a ZIP") << "garbage" << "The backup is not a readable ZIP archive.";
        QTest::newRow("truncated") << "truncated" << "The backup is not a readable ZIP archive.";
        QTest::newRow("entry climbing out")
            << "../x" << "The backup holds a file that would be placed outside the program folder.";
        QTest::newRow("no database, only a picture") << "no database" << "The backup holds no database.";
        QTest::newRow("database that is no database") << "not a database" << notOurs;
        QTest::newRow("database of one unrelated table") << "unrelated table" << notOurs.chopped(1) + noTypes;
        QTest::newRow("database without tables") << "no tables" << notOurs.chopped(1) + noTypes;
        QTest::newRow("database lacking a field")
            << "lacking a field" << "The backup's database is not a database of this program: it has no field Image in tblMap.";
        // Only the start of this message is fixed. The rest is checked below to name
        // tblMap.MapName.
        QTest::newRow("database with a record the rules refuse")
            << "two maps of one name" << "The backup's database holds a record that this program refuses: ";
        QTest::newRow("damaged database") << "damaged" << "The backup's database is damaged.";
    }

    void badArchivesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        FtpServer server;
        MainWindowFixture f;
        f.addMap("North");
        pointAt(f, server);
        QTemporaryDir work;
        QByteArray archive;
        if (kind == "garbage") {
            archive = "this is not a zip archive";
        } else if (kind == "truncated") {
            archive = contents(archiveOf(work.path(), farmFiles(f)));
            // Half of a real archive is cut off from its end.
            archive.chop(archive.size() / 2);
        } else if (kind == "../x") {
            QMap<QString, QByteArray> files = farmFiles(f);
            // x is written one folder above in/sub and zipped under the name ../x beside the
            // database.
            write(work.path() + "/in/x", "outside");
            const QString path = work.path() + "/bad.zip";
            write(work.path() + "/in/sub/selworth.kx2", files["selworth.kx2"]);
            ZipArchive::zip(path, work.path() + "/in/sub", {"selworth.kx2", "../x"});
            archive = contents(path);
        } else if (kind == "no database") {
            QMap<QString, QByteArray> files = farmFiles(f);
            files.remove("selworth.kx2");
            // With the database gone, North's picture is the one entry left.
            QCOMPARE(files.size(), 1);
            archive = contents(archiveOf(work.path(), files));
        } else if (kind == "not a database") {
            archive = contents(archiveOf(work.path(), {{"selworth.kx2", QByteArray(8192, 'x')}}));
        } else if (kind == "damaged") {
            // The map's row renamed in its table but not in the name's index:
            // the file opens and reads, only its integrity check tells.
            QMap<QString, QByteArray> files = farmFiles(f);
            const QByteArray row = "North" + DB.first("SELECT [Image] FROM tblMap").value("Image").toByteArray();
            QCOMPARE(files["selworth.kx2"].count(row), 1);
            // "South" has as many bytes as "North", so the record keeps its length and only the
            // index still holds the old name.
            files["selworth.kx2"].replace(row, "South" + row.mid(5));
            archive = contents(archiveOf(work.path(), files));
        } else {
            // Databases that carry the program's mark but not its tables.
            const QString ours = "PRAGMA application_id = 1450337390;\n";
            // By default, the mark with one unrelated table. "No tables" leaves the mark alone,
            // and the last two rows edit the program's own schema.
            QString script = ours + "CREATE TABLE Contacts (Name TEXT);";
            if (kind == "no tables")
                script = ours;
            if (kind == "lacking a field")
                script = QString::fromUtf8(contents(VERDANTA_SCHEMA)).replace(",\n  [Image] TEXT NOT NULL COLLATE NOCASE", "");
            if (kind == "two maps of one name")
                script = QString::fromUtf8(contents(VERDANTA_SCHEMA)).replace("COLLATE NOCASE UNIQUE CHECK (length(MapName) <= 25)", "")
                         + "\nINSERT INTO tblMap (MapName, [Image]) VALUES ('Home', 'Map1.jpg'), ('Home', 'Map2.jpg');";
            // Each edit must have taken effect. If the schema text no longer held the replaced
            // words, the database built would not be the one this row means to test.
            QVERIFY(kind == "two maps of one name" ? !script.contains("UNIQUE CHECK (length(MapName)")
                                                   : !script.contains("[Image] TEXT"));
            Database::createFromScript(work.path() + "/made.kx2", script);
            archive = contents(archiveOf(work.path(), {{"selworth.kx2", contents(work.path() + "/made.kx2")}}));
        }
        write(server.file("herds/backup/" + Archive), archive);
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        const QStringList entries = folderEntries(f);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts().size(), 1);
        const QString told = boxes.texts().last();
        // The message is "Error 3343: ", then the refusal, then " Nothing was restored. in
        // mnuRestore_Click()."
        const QString start = "Error 3343: " + refusal;
        const QString end = " Nothing was restored. in mnuRestore_Click().";
        if (kind == "two maps of one name")
            QVERIFY2(told.startsWith(start) && told.endsWith(end) && told.contains("tblMap.MapName"), qPrintable(told));
        else
            QCOMPARE(told, start + end);
        QCOMPARE(farmFiles(f), before);
        // The folder's entries are compared too, so no staging folder, part or extra file may be
        // left.
        QCOMPARE(folderEntries(f), entries);
        QVERIFY(!QFile::exists(f.file(Archive)));
        // QFileInfo(f.path()).absolutePath() is the folder holding the program folder, and ../x
        // must not have landed there.
        QVERIFY(!QFile::exists(QFileInfo(f.path()).absolutePath() + "/x"));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
    }

    // The installation identifier and the map pictures' names become paths
    // only as plain file names: nothing outside its folder is read, written,
    // deleted or sent.
    void namesThatAreNoPlainFileNamesTouchNoFile_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("installationId");
        QTest::addColumn<QString>("picture");
        for (const char *item : {"mnuBackup", "mnuRestore"}) {
            // With .zip added, the identifier .. names ...zip and the empty one names .zip. Files
            // of those names are laid out below, and none may change.
            for (const char *id : {"../../victim", "maps/victim", "..", ""})
                QTest::newRow(qPrintable(QString("%1, identifier \"%2\"").arg(item, id))) << item << id << "";
        }
        // Picture names that climb out of maps: ../verdanta.ini is the installation's
        // configuration, and ../../victim.zip is a/victim.zip beside the program folder a/b.
        QTest::newRow("mnuBackup, the configuration as a picture") << "mnuBackup" << "farm0001" << "../verdanta.ini";
        QTest::newRow("mnuBackup, a picture two folders up") << "mnuBackup" << "farm0001" << "../../victim.zip";
    }

    void namesThatAreNoPlainFileNamesTouchNoFile()
    {
        QFETCH(QString, item);
        QFETCH(QString, installationId);
        QFETCH(QString, picture);
        FtpServer server;
        QTemporaryDir surroundings;
        // The program folder is a/b inside a temporary folder, so names that climb one or two
        // folders up still land inside it and are compared.
        MainWindowFixture f(madeFolder(surroundings.filePath("a/b")));
        f.addMap("North");
        pointAt(f, server);
        SaveScrambledSetting("InstallationID", installationId);
        QTemporaryDir work;
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
        for (const QString &victim : {surroundings.filePath("a/victim.zip"), f.file("maps/victim.zip"), f.file("...zip"),
                                      f.file(".zip")})
            write(victim, "a neighbour's file");
        frmMain *w = f.open();
        if (!picture.isEmpty())
            DB.execute("UPDATE tblMap SET [Image] = ?", {picture});
        // A snapshot of every file below the temporary folder, so a write or deletion anywhere
        // there shows.
        const QMap<QString, QByteArray> before = filesBelow(surroundings.path());
        const QStringList onServer = serverFiles(server);

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, qPrintable(item));
        QCOMPARE(boxes.texts().size(), 1);
        // Refused as error 52, Bad file name or number, with the handler's name at the end.
        QVERIFY2(boxes.texts().last().contains("Bad file name or number") && boxes.texts().last().contains("52")
                     && boxes.texts().last().endsWith(item + "_Click()."),
                 qPrintable(boxes.texts().last()));
        QCOMPARE(filesBelow(surroundings.path()), before);
        QCOMPARE(serverFiles(server), onServer);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
        QVERIFY(!w->findChild<QWidget *>("ProgressBar1")->isVisible());
    }

    void onlyTheDatabaseAndMapPicturesAreRestored_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("the installation configuration") << "verdanta.ini";
        QTest::newRow("the program file") << "verdanta";
        QTest::newRow("a file of another folder") << "windows/ALDERMOOR.INI";
        QTest::newRow("a picture in a folder below maps") << "maps/old/Map9.jpg";
    }

    void onlyTheDatabaseAndMapPicturesAreRestored()
    {
        QFETCH(QString, entry);
        FtpServer server;
        MainWindowFixture f;
        f.addMap("North");
        pointAt(f, server);
        QTemporaryDir work;
        QMap<QString, QByteArray> files = farmFiles(f);
        // Each row adds one entry that is neither the database nor a picture directly in maps,
        // with text of its own.
        files[entry] = "[Update]\nSigningKey=c29tZW9uZSBlbHNlJ3Mga2V5\n";
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), files)));
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        const QByteArray configuration = contents(f.file("verdanta.ini"));
        const QStringList entries = folderEntries(f);

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts().size(), 1);
        // The refusal quotes the entry. The configuration keeps its bytes and the folder its
        // entries.
        QCOMPARE(boxes.texts().last(), "Error 3343: The backup holds \"" + entry
                                           + "\", which is no part of a backup. Nothing was restored. in mnuRestore_Click().");
        QCOMPARE(farmFiles(f), before);
        QCOMPARE(contents(f.file("verdanta.ini")), configuration);
        QCOMPARE(folderEntries(f), entries);
    }

    void aFileThatCannotBePlacedPutsEverythingBack()
    {
        FtpServer server;
        MainWindowFixture f;
        f.addMap("North");
        const qint64 south = f.addMap("South");
        pointAt(f, server);
        QTemporaryDir work;
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
        // Where the second picture goes, a folder stands in the way.
        const QString picture = "maps/" + DB.first("SELECT [Image] FROM tblMap WHERE [Index] = ?", {south}).value(0).toString();
        // South's row and picture go, and a folder of that picture's name, holding a file of the
        // farmer's, takes its place.
        DB.execute("DELETE FROM tblMap WHERE [Index] = ?", {south});
        QFile::remove(f.file(picture));
        write(f.file(picture + "/kept.txt"), "the farmer's");
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        const QStringList entries = folderEntries(f);

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts().size(), 1);
        // Placing the picture fails on the folder, and everything is put back: files, entries, the
        // folder's file, and North alone in the chooser.
        QVERIFY2(boxes.texts().last().contains("Nothing was restored."), qPrintable(boxes.texts().last()));
        QCOMPARE(farmFiles(f), before);
        QCOMPARE(folderEntries(f), entries);
        QCOMPARE(contents(f.file(picture + "/kept.txt")), QByteArray("the farmer's"));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
        QCOMPARE(chooserTexts(w), QStringList{"North"});
    }

    void aFullDiskRestoresNothingAndLeavesNoFileBehind_data()
    {
        QTest::addColumn<double>("roomForArchives");
        // With half the archive's size free, the download fails. With one and a half, the archive
        // arrives and the unpacking fails.
        QTest::newRow("full while the backup is fetched") << 0.5;
        QTest::newRow("full while it is unpacked") << 1.5;
    }

    void aFullDiskRestoresNothingAndLeavesNoFileBehind()
    {
        QFETCH(double, roomForArchives);
        // A file system of 24 MiB (24 << 20) holds the program folder, so its free space can be
        // set.
        SmallDisk disk(24 << 20);
        QVERIFY2(disk.mounted(), "a small file system could not be mounted");
        FtpServer server;
        MainWindowFixture f(disk.path());
        const qint64 map = f.addMap("North");
        QVERIFY(paintNoise(f, map));
        pointAt(f, server);
        QTemporaryDir work;
        const QByteArray archive = contents(archiveOf(work.path(), farmFiles(f)));
        write(server.file("herds/backup/" + Archive), archive);
        f.addMap("South");
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        const QStringList entries = folderEntries(f);
        // The room is limited only now, after the window has opened.
        disk.leaveFree(qint64(archive.size() * roomForArchives));

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        disk.makeRoom();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().last().endsWith("in mnuRestore_Click()."), qPrintable(boxes.texts().last()));
        QCOMPARE(farmFiles(f), before);
        QCOMPARE(folderEntries(f), entries);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 2);
        QVERIFY(!w->findChild<QWidget *>("ProgressBar1")->isVisible());
    }

    // A backup that would fill the program folder's disk of 24 MiB.
    void aZipBombRestoresNothingAndGivesTheRoomBack_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("result");
        QTest::newRow("more than the disk holds") << "honest" << ZipArchive::NoRoom;
        QTest::newRow("declaring more than deflate can make") << "lying" << ZipArchive::Implausible;
    }

    void aZipBombRestoresNothingAndGivesTheRoomBack()
    {
        QFETCH(QString, archive);
        QFETCH(int, result);
        SmallDisk disk(24 << 20);
        QVERIFY2(disk.mounted(), "a small file system could not be mounted");
        FtpServer server;
        MainWindowFixture f(disk.path());
        f.addMap("North");
        pointAt(f, server);
        QTemporaryDir work;
        QMap<QString, QByteArray> files = farmFiles(f);
        // The honest row packs a 64 MiB bitmap of zeros, far more than the disk holds, into a
        // small archive. The lying row packs 1 MiB and then declares 3 GiB for it.
        files.insert("maps/Map9.bmp", QByteArray(archive == "honest" ? 64 << 20 : 1 << 20, '\0'));
        QByteArray backup = contents(archiveOf(work.path(), files));
        // 3u << 30 is 3221225472, unsigned, because as a plain int the shift would not fit.
        if (archive == "lying")
            backup = withDeclaredSize(backup, "maps/Map9.bmp", 3u << 30);
        write(server.file("herds/backup/" + Archive), backup);
        f.addMap("South");
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmRecords(f);
        const QStringList entries = folderEntries(f);
        const qint64 free = disk.freeBytes();

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        // Error 75 carries ZipArchive's result, NoRoom or Implausible. The disk's free bytes must
        // be as before.
        QCOMPARE(boxes.texts(), QStringList{QString("Error 75: Error [%1] unzipping file. Nothing was restored. in "
                                                    "mnuRestore_Click().").arg(result)});
        QCOMPARE(disk.freeBytes(), free);
        QCOMPARE(farmRecords(f), before);
        QCOMPARE(folderEntries(f), entries);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 2);
    }

    // The folder as a kill would leave it at each step of a restore that
    // changes it, from the fetched archive to the last removal: the next
    // start opens the database with the farmer's records old or new, the
    // pictures with them, and leaves no staging folder and no part of a file.
    void aKillAtAnyStepOfARestoreLeavesTheOldOrTheNew()
    {
        FtpServer server;
        MainWindowFixture f;
        // The agreement is stored in the database, so every copy started below carries it.
        SaveDBSetting("Setting", "AgreementAccepted", "True");
        f.addMap("North");
        const qint64 south = f.addMap("South");
        pointAt(f, server);
        const QMap<QString, QByteArray> restored = farmRecords(f);
        QTemporaryDir work;
        // The archive holds North and South with their pictures. Then South's row and picture go
        // and North's picture is overwritten, so the old pictures and the new ones differ.
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
        const QString southPicture = DB.first("SELECT [Image] FROM tblMap WHERE [Index] = ?", {south}).value(0).toString();
        DB.execute("DELETE FROM tblMap WHERE [Index] = ?", {south});
        QFile::remove(f.file("maps/" + southPicture));
        f.makePicture("maps/" + restored.keys().at(0).mid(5), 30, 30);
        frmMain *w = f.open();
        const QMap<QString, QByteArray> old = farmFiles(f);
        QVERIFY(picturesOf(old) != picturesOf(restored));

        QTemporaryDir kills;
        QStringList steps;
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        {
            // Before each file operation in the program folder, the operation is listed and the
            // folder copied to kills/<n>/program, with n counting from 1. Copy n is the folder
            // that a kill just before step n would leave.
            const FileSteps watch(f.path(), [&](const char *operation, const QString &path) {
                steps << QString(operation) + " " + QDir(f.path()).relativeFilePath(path);
                copyFolder(f.path(), kills.filePath(QString::number(steps.size()) + "/program"));
            });
            run(w, "mnuRestore");
        }
        QCOMPARE(boxes.texts(), QStringList{"Remote Restore Complete!"});
        QCOMPARE(farmRecords(f), restored);
        // A rename out of a .restore- staging folder shows that the restore placed files; without
        // one, all the steps are printed.
        const auto placed = std::find_if(steps.cbegin(), steps.cend(),
                                         [](const QString &step) { return step.startsWith("rename .restore-"); });
        QVERIFY2(placed != steps.cend(), qPrintable(steps.join('\n')));

        // One start after the other, each ended once it holds its lock: all
        // at once, each would wait for the starts of all the others.
        std::vector<std::unique_ptr<Start>> starts;
        // Each start runs on its own copy until it holds its lock or has ended, for up to 60 s,
        // and is then sent SIGTERM. Its exit is checked below.
        for (int k = 1; k <= steps.size(); ++k) {
            starts.push_back(std::make_unique<Start>(kills.filePath(QString::number(k))));
            Start &start = *starts.back();
            QTRY_VERIFY_WITH_TIMEOUT(start.running() || start.ended(), 60000);
            start.end();
        }
        QStringList wrong;
        int olds = 0, news = 0;
        for (int k = 1; k <= steps.size(); ++k) {
            const QString killed = QString::number(k) + " (before " + steps[k - 1] + "): ";
            const QString surroundings = kills.filePath(QString::number(k));
            const QString program = surroundings + "/program";
            if (!starts[size_t(k - 1)]->endedCleanly())
                wrong << killed + "the start did not end cleanly";
            if (!leftovers(program).isEmpty())
                wrong << killed + "left " + leftovers(program).join(", ");
            // The machine folder may or may not be made, but nothing else may appear beside
            // program. QDir lists entries by name.
            if (QDir(surroundings).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                != QStringList({"machine", "program", "tmp", "user"})
                && QDir(surroundings).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       != QStringList({"program", "tmp", "user"}))
                wrong << killed + "wrote beside the program folder";
            QStringList maps;
            // A copy whose database does not open is recorded with the engine's text, and the
            // other copies are still checked.
            try {
                const Database db = Database::open(program + "/selworth.kx2", MainDatabaseKind);
                for (const Row &row : db.query("SELECT MapName FROM tblMap ORDER BY MapName"))
                    maps << row.value(0).toString();
                if (db.first("PRAGMA integrity_check").value(0).toString() != "ok")
                    wrong << killed + "the database is damaged";
            } catch (const EngineError &e) {
                wrong << killed + "the database does not open: " + e.text();
            }
            QMap<QString, QByteArray> pictures;
            for (const QString &name : QDir(program + "/maps").entryList(QDir::Files | QDir::Hidden))
                pictures["maps/" + name] = contents(program + "/maps/" + name);
            // Old is North alone with the old pictures; new is North and South with the backup's
            // pictures. Each copy must be one of them.
            const bool isOld = maps == QStringList{"North"} && pictures == picturesOf(old);
            const bool isNew = maps == QStringList({"North", "South"}) && pictures == picturesOf(restored);
            olds += isOld ? 1 : 0;
            news += isNew ? 1 : 0;
            if (!isOld && !isNew)
                wrong << killed + "maps " + maps.join(", ") + " with pictures " + pictures.keys().join(", ")
                             + " are neither the old nor the new";
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
        // Killed before the first file was placed the restore is undone; once it stands, it stays.
        QVERIFY(olds > 0 && news > 0);
    }

    // "Remote Restore Complete!" stands for files on the disk, not in the
    // machine's memory: a power cut after it loses nothing the restore placed.
    void aCompleteRestoreIsOnTheDisk()
    {
        FtpServer server;
        MainWindowFixture f;
        if (!diskTellsWhatIsWritten(f.path()))
            QSKIP("the disk of the test folder does not tell what is written");
        const QMap<QString, QByteArray> restored = backUpTwoMapsThenDeleteOne(f, server);
        // A picture the restore brings back, beside the files it replaces.
        const QString kept = "maps/" + DB.first("SELECT [Image] FROM tblMap").value(0).toString();
        // Every picture except the kept one is removed, so the restore has to write those files
        // anew.
        for (const QString &file : restored.keys())
            if (file.startsWith("maps/") && file != kept)
                QVERIFY(QFile::remove(f.file(file)));
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts(), QStringList{"Remote Restore Complete!"});
        QCOMPARE(farmRecords(f), restored);
        // Each file the restore placed must have no page left unwritten.
        for (const QString &file : restored.keys())
            QVERIFY2(pagesNotOnDisk(f.file(file)) == 0, qPrintable(file));
    }

    // From the menu to "Remote Restore Complete!", the download, the
    // unpacking and the check and rebuild of the received database alike.
    void theHourglassShowsUntilTheRestoreIsComplete()
    {
        FtpServer server;
        MainWindowFixture f;
        const QMap<QString, QByteArray> restored = backUpTwoMapsThenDeleteOne(f, server);
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // The work from the archive's arrival until it is removed, once the restore stands.
        PointerSamples samples([&f] { return QFile::exists(f.file(Archive)); });
        run(w, "mnuRestore");
        samples.stop();
        QCOMPARE(boxes.texts(), QStringList{"Remote Restore Complete!"});
        QCOMPARE(farmRecords(f), restored);
        // The pointer must have been the hourglass at each sample, and back to the arrow once the
        // restore is told complete.
        QVERIFY2(samples.hourglassThroughout(), qPrintable(QString::number(samples.samples().size()) + " samples"));
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
    }

    // The session's end (SIGTERM) at each step of a restore ends the program
    // without a word: before the restore stands the farmer's files are as
    // they were, once it stands they are the backup's, whole either way.
    void theSessionsEndAtEachStepOfARestoreEndsTheProgram_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("restoredStays");
        QTest::newRow("download") << "download" << false;
        QTest::newRow("unpack") << "unpack" << false;
        QTest::newRow("rebuild") << "rebuild" << false;
        QTest::newRow("reopen") << "reopen" << true;
    }

    void theSessionsEndAtEachStepOfARestoreEndsTheProgram()
    {
        QFETCH(QString, step);
        QFETCH(bool, restoredStays);
        // A static local, so termination signals are set up once per test function, on its first
        // row.
        static const bool sessionEndWatched = (endOnTerminationSignals(), true);
        Q_UNUSED(sessionEndWatched);
        FtpServer server;
        MainWindowFixture f;
        const QMap<QString, QByteArray> restored = backUpTwoMapsThenDeleteOne(f, server);
        const QMap<QString, QByteArray> old = farmRecords(f);
        frmMain *w = f.open();
        // The fixture deletes the window itself.
        w->setAttribute(Qt::WA_DeleteOnClose, false);

        // The file step at which each step of the restore is under way.
        const QMap<QString, std::function<bool(const QString &, const QString &)>> at{
            {"download", [](const QString &op, const QString &path) { return op == "rename" && path.endsWith(".part") && !path.contains('/'); }},
            {"unpack", [](const QString &op, const QString &path) { return op == "rename" && path.contains("/new/"); }},
            {"rebuild", [](const QString &op, const QString &path) { return op == "rename" && path.endsWith("/new/selworth.kx2"); }},
            {"reopen", [](const QString &op, const QString &path) { return op == "unlink" && path.startsWith(".restore-") && path.endsWith("/journal"); }}};
        QStringList steps;
        bool ended = false;
        ModalBoxes boxes;
        {
            const FileSteps watch(f.path(), [&](const char *operation, const QString &path) {
                const QString relative = QDir(f.path()).relativeFilePath(path);
                steps << QString(operation) + " " + relative;
                // at[step] picks the row's file step: the .part renamed at the top, an entry
                // renamed into new, the database renamed there, or the staging journal unlinked.
                // ended makes SIGTERM go out once, and raise delivers it to this process before it
                // returns.
                if (!ended && at[step](operation, relative)) {
                    ended = true;
                    ::raise(SIGTERM);
                }
            });
            // From the program's event loop, as the farmer's click runs.
            QTimer::singleShot(0, w, [w] { run(w, "mnuRestore"); });
            // A limit of 30 s: if the program does not end, exec returns 1 and the comparison
            // below fails.
            QTimer limit;
            limit.setSingleShot(true);
            connect(&limit, &QTimer::timeout, [] { QApplication::exit(1); });
            limit.start(30000);
            QCOMPARE(QApplication::exec(), 0);
        }
        QVERIFY2(ended, qPrintable(steps.join('\n')));
        QVERIFY(!w->isVisible());
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n') + "\n" + steps.join('\n')));
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
        {
            const Database db = readOnly(f.databasePath());
            QCOMPARE(db.first("PRAGMA integrity_check").value(0).toString(), QString("ok"));
        }
        // Only the reopen comes after the restore stands, so only there do the backup's records
        // remain.
        QCOMPARE(farmRecords(f), restoredStays ? restored : old);
        QCOMPARE(leftovers(f.path()), QStringList());
        QVERIFY(!QFile::exists(f.file(Archive)));
    }

    void theMapChooserListsTheRestoredMaps()
    {
        FtpServer server;
        MainWindowFixture f;
        f.addMap("North");
        f.addMap("South");
        pointAt(f, server);
        QTemporaryDir work;
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
        DB.execute("DELETE FROM tblMap");
        f.addMap("West");
        frmMain *w = f.open();
        QCOMPARE(chooserTexts(w), QStringList{"West"});

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts(), QStringList{"Remote Restore Complete!"});
        // West alone before; North and South after, with North chosen and its picture shown.
        QCOMPARE(chooserTexts(w), (QStringList{"North", "South"}));
        QCOMPARE(w->mapChooser()->currentText(), QString("North"));
        QVERIFY(w->findChild<QWidget *>("Image1")->isVisible());
    }

    // verdanta.ini as the example documents it, and nothing stored
    // beforehand; written on Windows too, with CR LF at the end of each line.
    void anInstallationConfiguredAsDocumentedBacksUpAndRestores_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }

    void anInstallationConfiguredAsDocumentedBacksUpAndRestores()
    {
        QFETCH(QByteArray, lineEnd);
        FtpServer server;
        TestFolder f(false);
        clearSettings();
        resetStartValues();
        configureAsDocumented(f, server);
        // For the LF row the replace changes nothing; for CR LF each \n becomes \r\n.
        write(f.file("verdanta.ini"), contents(f.file("verdanta.ini")).replace("\n", lineEnd));
        ModalBoxes boxes;
        acceptAgreement(boxes);
        // Main runs the program's own start with the window loader, and the window is then found
        // through frmMain::instance.
        QVERIFY(Main(loadMainWindow));
        auto *w = qobject_cast<frmMain *>(frmMain::instance());
        QVERIFY(w);
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        run(w, "mnuBackup");
        QCOMPARE(serverFiles(server), QStringList{Archive});
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts().mid(boxes.texts().size() - 2),
                 (QStringList{"Remote Backup Complete!", "Remote Restore Complete!"}));
        closeMainWindow();
    }

    // Proxy variables of the session change nothing: both transfers go
    // straight to the server over FTPS, and the proxy hears of neither.
    void theSessionsProxiesSeeNoBackupOrRestore()
    {
        FtpServer server;
        LoggingProxy proxy;
        QVERIFY(proxy.running());
        MainWindowFixture f;
        f.addMap("North");
        pointAt(f, server);
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmRecords(f);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        run(w, "mnuBackup");
        QCOMPARE(serverFiles(server), QStringList{Archive});
        DB.execute("DELETE FROM tblMap");
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts(), (QStringList{"Remote Backup Complete!", "Remote Restore Complete!"}));
        QCOMPARE(farmRecords(f), before);
        // The proxy logs each connection it gets, so an empty list means neither transfer went
        // through it.
        QCOMPARE(proxy.connections(), QByteArrayList());
    }

    // Whatever the farmer types after "Password=" is the password: every
    // character of it, and every later line of the file still counts.
    void passwordsAreReadAsTyped_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("comma") << "a,b";
        QTest::newRow("semicolon") << "a;b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("quote") << "a\"b";
        QTest::newRow("hash") << "a#b";
        QTest::newRow("equals") << "a=b";
        QTest::newRow("blanks around") << " a b ";
        QTest::newRow("all at once") << " \"x, y; \\z# =\" ";
    }

    void passwordsAreReadAsTyped()
    {
        QFETCH(QString, password);
        FtpServer::Options options;
        // The server takes the password as typed, so the login works only if the program reads it
        // whole.
        options.password = password;
        FtpServer server(options);
        QVERIFY(server.running());
        TestFolder f(false);
        clearSettings();
        resetStartValues();
        // The account's lines come before the backup server's, which must still be read.
        f.setConfig("Transfer/Password", password);
        f.setConfig("Transfer/User", FtpServer::User);
        f.setConfig("Transfer/CAFile", server.caFile());
        f.setConfig("Backup/URL", server.host());
        ModalBoxes boxes;
        acceptAgreement(boxes);
        QVERIFY(Main(loadMainWindow));
        auto *w = qobject_cast<frmMain *>(frmMain::instance());
        QVERIFY(w);
        boxes.press(QMessageBox::Ok);
        run(w, "mnuBackup");
        QCOMPARE(boxes.last(), QString("Remote Backup Complete!"));
        QCOMPARE(serverFiles(server), QStringList{Archive});
        closeMainWindow();
    }

    // The test server speaks TLS 1.3, as vsftpd does by default; libcurl
    // 7.88 can lose the end of an upload under it. Every backup lands whole.
    void twentyBackupsInARowLandOnAServerOfferingTls13()
    {
        FtpServer server;
        QProcess client;
        // s_client with STARTTLS for FTP and TLS 1.3 only. With its input closed, it ends after
        // the handshake, and -brief reports the protocol on standard error.
        client.start("openssl", {"s_client", "-starttls", "ftp", "-brief", "-tls1_3", "-CAfile", server.caFile(),
                                 "-connect", server.host()});
        client.closeWriteChannel();
        QVERIFY(client.waitForFinished(30000));
        QVERIFY2(client.readAllStandardError().contains("Protocol version: TLSv1.3"), "the server offers TLS 1.3");
        MainWindowFixture f;
        paintNoise(f, f.addMap("North"));
        pointAt(f, server);
        frmMain *w = f.open();
        QVERIFY(twentyBackupsLand(w, server.file("herds/backup/" + Archive)));
    }

    // vsftpd offers TLS 1.3 by default, and loses the end of about one
    // upload in three under it with Debian 12's libcurl; every backup lands.
    void twentyBackupsInARowLandOnVsftpd()
    {
        if (!QFile::exists(Vsftpd::Program)) {
            // scripts/setup-tests installs it: missing on CI, the setup is at fault.
            if (qEnvironmentVariable("CI") == "true")
                QFAIL("vsftpd is not installed");
            QSKIP("vsftpd is not installed");
        }
        Vsftpd server;
        QVERIFY(server.running());
        MainWindowFixture f;
        paintNoise(f, f.addMap("North"));
        f.setConfig("Transfer/CAFile", server.caFile());
        SaveScrambledSetting("BackupURL", server.host());
        // The anonymous account with an empty password, as the vsftpd settings allow.
        SaveScrambledSetting("UpdateID", "anonymous");
        SaveScrambledSetting("UpdatePW", "");
        SaveScrambledSetting("InstallationID", "farm0001");
        frmMain *w = f.open();
        QVERIFY(twentyBackupsLand(w, server.file("herds/backup/" + Archive)));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // After the twenty backups, a restore from the same server completes.
        run(w, "mnuRestore");
        QCOMPARE(boxes.last(), QString("Remote Restore Complete!"));
    }

    // A slow upload: the window keeps painting and answering, and nothing
    // that would start another transfer or change the records can be used.
    void theWindowAnswersDuringASlowTransferAndHoldsTheRestBack()
    {
        FtpServer::Options options;
        // At 1 MiB per second (1 << 20), the noise picture's archive keeps the bar showing for a
        // while.
        options.bytesPerSecond = 1 << 20;
        FtpServer server(options);
        MainWindowFixture f;
        const qint64 map = f.addMap("North");
        QVERIFY(paintNoise(f, map));
        pointAt(f, server);
        frmMain *w = f.open();
        auto *bar = w->findChild<QWidget *>("ProgressBar1");
        const QStringList held{"mnuNewMap", "mnuDeleteMap", "mnuBackup", "mnuRestore", "mnuUpdateProgram",
                               "mnuAnimalTypes", "mnuSettings"};

        QElapsedTimer clock;
        qint64 last = -1;
        qint64 longestGap = 0;
        int ticksWhileMoving = 0;
        QStringList usable;
        QTimer tick;
        tick.setInterval(20);
        // Every 20 ms while the bar shows, this records the gap since the last tick and anything
        // that could start a transfer or change records.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!bar->isVisible())
                return;
            const qint64 now = clock.elapsed();
            if (last >= 0)
                longestGap = std::max(longestGap, now - last);
            last = now;
            ++ticksWhileMoving;
            // An item counts as usable only if both it and the menu bar are enabled, so disabling
            // either holds it back.
            for (const QString &item : held)
                if (w->findChild<QAction *>(item)->isEnabled() && w->menuBar()->isEnabled())
                    usable << item;
            if (f.button("Move")->isEnabled() && w->findChild<QWidget *>("Toolbar1")->isEnabled())
                usable << "the button bar";
            if (w->mapChooser()->isEnabled())
                usable << "the map chooser";
        });
        clock.start();
        tick.start();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuBackup");
        tick.stop();
        QCOMPARE(boxes.texts(), QStringList{"Remote Backup Complete!"});
        // More than 20 ticks means the bar showed for over 400 ms. A longest gap under 250 ms
        // means the window never stopped answering for longer.
        QVERIFY2(ticksWhileMoving > 20, qPrintable(QString::number(ticksWhileMoving)));
        QVERIFY2(longestGap < 250, qPrintable(QString::number(longestGap) + " ms without an answer"));
        usable.removeDuplicates();
        QCOMPARE(usable, QStringList());
        QVERIFY(w->isVisible());
        // Afterwards every held control is enabled again.
        for (const QString &item : held)
            QVERIFY(w->findChild<QAction *>(item)->isEnabled());
        QVERIFY(w->menuBar()->isEnabled());
        QVERIFY(f.button("Move")->isEnabled());
        QVERIFY(w->mapChooser()->isEnabled());
    }

    // F1 would offer the help download, a second transfer: while a file
    // moves it is held like the menus, and nothing comes back before the end.
    void f1IsHeldLikeTheMenusWhileAFileMoves_data()
    {
        backupAndRestoreRows();
    }

    void f1IsHeldLikeTheMenusWhileAFileMoves()
    {
        QFETCH(QString, item);
        QFETCH(QString, complete);
        FtpServer::Options options;
        options.bytesPerSecond = 1 << 20;
        SlowTransfer t(options);
        // Without the help installed, F1 would offer its download.
        HelpInstalled = false;
        frmMain *w = t.f.open();
        QStringList usable;
        int ticksAfterF1 = 0;
        t.onTick = [&](int tick) {
            // F1 comes at tick 5, and the menus and button bar are then watched at every later
            // tick.
            if (tick == 5)
                QTest::keyClick(w, Qt::Key_F1);
            if (tick <= 5)
                return;
            ++ticksAfterF1;
            if (w->menuBar()->isEnabled())
                usable << "the menus";
            if (w->findChild<QWidget *>("Toolbar1")->isEnabled())
                usable << "the button bar";
        };
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        t.run(w, item);
        QCOMPARE(boxes.texts(), QStringList{complete});
        QVERIFY2(ticksAfterF1 > 10, qPrintable(QString::number(ticksAfterF1)));
        usable.removeDuplicates();
        QCOMPARE(usable, QStringList());
        // The entries match, so F1 brought nothing into the folder.
        QCOMPARE(folderEntries(t.f), t.entries);
        QCOMPARE(serverFiles(t.server), QStringList{Archive});
        QStringList archived;
        ZipArchive::safeEntryNames(t.server.file("herds/backup/" + Archive), archived);
        // A restore leaves the server's archive as it was and brings back the backup's records,
        // with North alone. A backup leaves the local files and stores all three entries.
        if (item == "mnuRestore") {
            QCOMPARE(contents(t.server.file("herds/backup/" + Archive)), t.lastGood);
            QCOMPARE(recordsOf(t.f.databasePath()), t.backedUpRecords);
            QCOMPARE(chooserTexts(w), QStringList{"North"});
        } else {
            QCOMPARE(farmFiles(t.f), t.before);
            QCOMPARE(archived.size(), 3);
        }
        QVERIFY(w->menuBar()->isEnabled());
        // HelpInstalled is still false, so the help was not fetched after the transfer either.
        QVERIFY(!HelpInstalled);
    }

    // A server that sends a few bytes now and then (less than 1 KB in the
    // stall limit) ends the restore with its failure, like one that sends nothing.
    void aTricklingServerEndsTheRestore()
    {
        FtpServer::Options options;
        options.trickleBytes = 40;
        options.trickleSeconds = 2;
        FtpServer server(options);
        MainWindowFixture f;
        f.addMap("North");
        pointAt(f, server);
        QTemporaryDir work;
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
        f.addMap("South");
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        const QStringList entries = folderEntries(f);
        w->setTransferLimits(FtpServer::ShortLimits);

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts().size(), 1);
        // The message quotes ShortLimits' stall limit in seconds.
        QVERIFY2(boxes.last().contains(QString("less than 1 KB in %1 seconds").arg(FtpServer::ShortLimits.stall)),
                 qPrintable(boxes.last()));
        QVERIFY2(boxes.last().endsWith("in mnuRestore_Click()."), qPrintable(boxes.last()));
        // Nothing of the farm changes, the maps stay two, and the menus are enabled again.
        QCOMPARE(farmFiles(f), before);
        QCOMPARE(folderEntries(f), entries);
        QCOMPARE(chooserTexts(w), (QStringList{"North", "South"}));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 2);
        QVERIFY(!w->findChild<QWidget *>("ProgressBar1")->isVisible());
        QVERIFY(w->menuBar()->isEnabled());
    }

    // The farmer closes the window, or the session ends, while a file moves:
    // the transfer stops at once, nothing half-moved stays, nothing is said,
    // and the window closes, which ends the program.
    void leavingStopsTheTransferAndEndsTheProgram_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("leave");
        for (const char *item : {"mnuBackup", "mnuRestore"})
            for (const char *leave : {"close", "session end"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(item, leave))) << QString(item) << QString(leave);
    }

    void leavingStopsTheTransferAndEndsTheProgram()
    {
        QFETCH(QString, item);
        QFETCH(QString, leave);
        static const bool sessionEndWatched = (endOnTerminationSignals(), true);
        Q_UNUSED(sessionEndWatched);
        FtpServer::Options options;
        // At 256 KiB per second, tick 10 still falls inside the transfer.
        options.bytesPerSecond = 256 << 10;
        SlowTransfer t(options);
        frmMain *w = t.f.open();
        // The fixture deletes the window itself.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        bool leftWhileMoving = false;
        // At tick 10, about 200 ms after the bar appeared, the window is closed or SIGTERM raised.
        t.onTick = [&](int tick) {
            if (tick != 10)
                return;
            leftWhileMoving = true;
            if (leave == "close")
                w->close();
            else
                ::raise(SIGTERM);
        };
        ModalBoxes boxes;
        t.run(w, item);
        QVERIFY(leftWhileMoving);
        // QTRY_VERIFY, since the window may close only once the event loop runs again.
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(boxes.texts(), QStringList());
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
        QCOMPARE(farmFiles(t.f), t.before);
        QCOMPARE(folderEntries(t.f), t.entries);
        // The server keeps the last good archive, even when a backup was under way.
        QCOMPARE(contents(t.server.file("herds/backup/" + Archive)), t.lastGood);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 2);
    }

    // A backup's database that carries more than the records, or weaker
    // rules: after the restore, the farmer's next add and New Map behave as
    // on the delivered database, which it then is.
    void aRestoredDatabaseHoldsTheDeliveredSchemaAndTheRecords_data()
    {
        QTest::addColumn<QStringList>("changes");
        // The trigger would delete every other batch. The looser tblMap would take a second map
        // named Home. The extra table, view and index add to the schema.
        QTest::newRow("a trigger that deletes batches")
            << QStringList{"CREATE TRIGGER trgKeepOne AFTER INSERT ON tblMovement BEGIN "
                           "DELETE FROM tblMovement WHERE [Index] <> NEW.[Index]; END"};
        QTest::newRow("maps without their rules")
            << QStringList{"ALTER TABLE tblMap RENAME TO tblMapKept",
                           "CREATE TABLE tblMap ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, MapName TEXT, [Image] TEXT)",
                           "INSERT INTO tblMap SELECT * FROM tblMapKept", "DROP TABLE tblMapKept"};
        QTest::newRow("a view, another table and an index")
            << QStringList{"CREATE TABLE Extra (x)", "CREATE VIEW vwMaps AS SELECT * FROM tblMap",
                           "CREATE INDEX idxExtra ON tblMovement ([Count])"};
    }

    void aRestoredDatabaseHoldsTheDeliveredSchemaAndTheRecords()
    {
        QFETCH(QStringList, changes);
        FtpServer server;
        MainWindowFixture f;
        const TwoPastures farm(f);
        pointAt(f, server);
        QTemporaryDir work;
        const QString backup = work.filePath("backup.kx2");
        // The backup's database is a copy of the farmer's, changed by the row's statements and
        // closed again before it is packed.
        QVERIFY(QFile::copy(f.databasePath(), backup));
        {
            const Database db = Database::open(backup, MainDatabaseKind);
            for (const QString &change : changes)
                db.execute(change);
        }
        QMap<QString, QByteArray> files = farmFiles(f);
        files["selworth.kx2"] = contents(backup);
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), files)));
        // The local batches are deleted, so only the restore can bring North's 10 cows back.
        DB.execute("DELETE FROM tblMovement");
        const QString photo = f.makePicture("photos/farm.jpg", 300, 200);
        frmMain *w = f.open();

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts(), QStringList{"Remote Restore Complete!"});
        boxes.press(QMessageBox::Ok);
        addCows(f, 1, "5");
        QCOMPARE(boxes.texts().last(), QString("Animals Added Successfully!"));
        // Both batches stand, whereas the trigger, had it come along, would have left only
        // South's.
        QCOMPARE(batches(DB), (QList<QPair<qint64, qint64>>{{farm.north, 10}, {farm.south, 5}}));

        // The answers in the order New Map asks for them: the photo made above is chosen and Home
        // typed, which is refused as already used, and then Home Two.
        boxes.press(QMessageBox::No).chooseFile(photo).type("Home").press(QMessageBox::Ok).type("Home Two");
        run(w, "mnuNewMap");
        QVERIFY(boxes.allAnswered());
        QVERIFY(boxes.texts().contains("That name is already used. Please input a different name."));
        QCOMPARE(chooserTexts(w), (QStringList{"Home", "Home Two"}));
        Database::createFromScript(work.filePath("delivered.kx2"), QString::fromUtf8(contents(VERDANTA_SCHEMA)));
        // The schema equals the one built from the program's own script.
        QCOMPARE(schemaOf(DB), schemaOf(readOnly(work.filePath("delivered.kx2"))));
        QCOMPARE(DB.first("PRAGMA integrity_check").value(0).toString(), QString("ok"));
    }

    // Whatever journal mode the database has, and while another program
    // merely has it open, the archive holds every committed record.
    void theArchiveHoldsEveryCommittedRecord_data()
    {
        QTest::addColumn<bool>("restoredFirst");
        QTest::newRow("a restored backup in WAL mode") << true;
        QTest::newRow("the farmer's database in WAL mode") << false;
    }

    void theArchiveHoldsEveryCommittedRecord()
    {
        QFETCH(bool, restoredFirst);
        FtpServer server;
        MainWindowFixture f;
        const TwoPastures farm(f);
        pointAt(f, server);
        QTemporaryDir work;
        if (restoredFirst) {
            const QString backup = work.filePath("backup.kx2");
            QVERIFY(QFile::copy(f.databasePath(), backup));
            // The backup's database is switched to WAL before it is packed.
            Database::open(backup, MainDatabaseKind).execute("PRAGMA journal_mode = WAL");
            QMap<QString, QByteArray> files = farmFiles(f);
            files["selworth.kx2"] = contents(backup);
            write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), files)));
        } else {
            DB.execute("PRAGMA journal_mode = WAL");
        }
        frmMain *w = f.open();
        ModalBoxes boxes;
        if (restoredFirst) {
            boxes.press(QMessageBox::Ok);
            run(w, "mnuRestore");
            QCOMPARE(boxes.texts(), QStringList{"Remote Restore Complete!"});
        }
        // The viewer keeps the database open after its count, outside any transaction, while cows
        // are added and the backup runs.
        const OtherProgram viewer(f.databasePath(), {"SELECT count(*) FROM tblMap"});
        QVERIFY(viewer.ready());
        boxes.press(QMessageBox::Ok);
        addCows(f, 1, "5");
        boxes.press(QMessageBox::Ok);
        run(w, "mnuBackup");
        QCOMPARE(boxes.texts().mid(boxes.texts().size() - 2),
                 (QStringList{"Animals Added Successfully!", "Remote Backup Complete!"}));
        const QString archived = archivedDatabase(server, work);
        QCOMPARE(batches(readOnly(archived)), (QList<QPair<qint64, qint64>>{{farm.north, 10}, {farm.south, 5}}));
        // The archived copy has both batches and is in the rollback journal mode delete, not WAL.
        QCOMPARE(readOnly(archived).first("PRAGMA journal_mode").value(0).toString(), QString("delete"));
    }

    // Another program's write lock of a few seconds while the database is
    // closed for the zip, or at the start of a restore: the program waits
    // for it as its own writes do, and goes on with its database.
    void anotherProgramsBriefLockIsWaitedFor_data()
    {
        backupAndRestoreRows();
    }

    void anotherProgramsBriefLockIsWaitedFor()
    {
        QFETCH(QString, item);
        QFETCH(QString, complete);
        FtpServer server;
        MainWindowFixture f;
        const TwoPastures farm(f);
        pointAt(f, server);
        QTemporaryDir work;
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
        const QByteArray records = recordsOf(f.databasePath());
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        {
            // BEGIN IMMEDIATE holds the write lock for 4 s. The transfer starts inside that time
            // and must wait it out.
            const OtherProgram writer(f.databasePath(), {"BEGIN IMMEDIATE"}, 4);
            QVERIFY(writer.ready());
            run(w, item);
        }
        QCOMPARE(boxes.texts(), QStringList{complete});
        QCOMPARE(recordsOf(f.databasePath()), records);
        // Both transfers leave the same records locally and in the server's archive, which for a
        // restore is the archive placed above.
        QCOMPARE(recordsOf(archivedDatabase(server, work)), records);
        QCOMPARE(DB.first("PRAGMA integrity_check").value(0).toString(), QString("ok"));
        boxes.press(QMessageBox::Ok);
        addCows(f, 1, "5");
        QCOMPARE(boxes.texts().last(), QString("Animals Added Successfully!"));
        QCOMPARE(batches(DB), (QList<QPair<qint64, qint64>>{{farm.north, 10}, {farm.south, 5}}));
    }

    // A new object typed in Setup Objects, its row not yet left: the window
    // closes before the files move, storing the object while the database
    // is open, and the farmer sees only the transfer's own message.
    // One without its location is refused with the window's own message,
    // and the transfer goes on without it.
    void aRowBeingTypedIsStoredBeforeTheFilesMove_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("backup") << "mnuBackup" << "North gate" << QStringList{"Remote Backup Complete!"};
        QTest::newRow("restore") << "mnuRestore" << "North gate" << QStringList{"Remote Restore Complete!"};
        QTest::newRow("backup, no location") << "mnuBackup" << ""
                                             << QStringList{"Please fill in a location.", "Remote Backup Complete!"};
    }

    void aRowBeingTypedIsStoredBeforeTheFilesMove()
    {
        QFETCH(QString, item);
        QFETCH(QString, location);
        QFETCH(QStringList, said);
        FtpServer server;
        MainWindowFixture f;
        const TwoPastures farm(f);
        pointAt(f, server);
        QTemporaryDir work;
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
        const QByteArray backedUp = recordsOf(f.databasePath());
        frmMain *w = f.open();
        run(w, "mnuObjects");
        ToolWindow *objects = w->toolWindow("frmObjects");
        QVERIFY(objects && objects->isVisible());
        // Label 1 is South's box, so the new object belongs to South.
        QTest::mouseClick(w->label(1), Qt::LeftButton);
        auto *grid = objects->findChild<BoundGrid *>("SSGrid1");
        // The row is typed cell by cell and never left, so the Objects window still holds it
        // unsaved.
        const QStringList typed = {"Water", "Trough", location, "5/1/2026"};
        for (int column = 0; column < typed.size(); ++column)
            QVERIFY(typeInCell(grid, 0, column, typed[column]));
        ModalBoxes boxes;
        // One Ok per message the row expects.
        for (int box = 0; box < said.size(); ++box)
            boxes.press(QMessageBox::Ok);
        run(w, item);
        QCOMPARE(boxes.texts(), said);
        QVERIFY(!w->toolWindow("frmObjects"));
        auto objectsIn = [](const Database &db) {
            QStringList found;
            for (const Row &row : db.query("SELECT PastureIndex, ObjectType, Name, Location, DateIn FROM tblObject")) {
                QStringList values;
                for (const QVariant &value : row.values())
                    values << value.toString();
                found << values.join('|');
            }
            return found;
        };
        QStringList expected;
        // 5/1/2026 is stored as 2026-05-01 00:00:00, with the month read first.
        if (!location.isEmpty())
            expected << QString::number(farm.south) + "|Water|Trough|North gate|2026-05-01 00:00:00";
        if (item == "mnuBackup") {
            QCOMPARE(objectsIn(DB), expected);
            QCOMPARE(objectsIn(readOnly(archivedDatabase(server, work))), expected);
        } else {
            // A restore puts back the backup made before the object was typed.
            QCOMPARE(recordsOf(f.databasePath()), backedUp);
        }
    }

    // A lock that outlasts the wait at the reopen after the zip: the farmer
    // is told once, and the program ends rather than go on without its
    // database.
    void aReopenThatFailsIsToldOnceAndEndsTheProgram()
    {
        FtpServer server;
        MainWindowFixture f;
        const TwoPastures farm(f);
        pointAt(f, server);
        frmMain *w = f.open();
        // The fixture deletes the window itself, as in the other tests that end the program.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // The write lock lasts 10 s, longer than the wait at the reopen after the zip.
        const OtherProgram writer(f.databasePath(), {"BEGIN IMMEDIATE"}, 10);
        QVERIFY(writer.ready());
        run(w, "mnuBackup");
        QCOMPARE(boxes.texts().size(), 1);
        // One message, with error 3050 and the place ZipFile in modSubs. The window then closes,
        // and no archive reaches the server.
        QVERIFY2(boxes.last().contains("file already in use") && boxes.last().endsWith("[3050] in ZipFile() in modSubs."),
                 qPrintable(boxes.last()));
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(serverFiles(server), QStringList());
    }

    // Another program holds the database, or has its journal beside it: the
    // restore says so once and replaces nothing; once that program is done,
    // the farmer's database is whole and as it was.
    void aRestoreNeverReplacesADatabaseAnotherProgramHolds_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("said");
        // The edit is left uncommitted. The third row takes the exclusive lock instead, and its
        // refusal says the database is locked.
        const QString edit = "UPDATE tblPasture SET BoxName = 'Changed' WHERE BoxName = 'North'";
        QTest::newRow("an open edit") << QStringList{"BEGIN IMMEDIATE", edit} << "file already in use. Nothing was restored.";
        QTest::newRow("an open edit without syncing")
            << QStringList{"PRAGMA synchronous = OFF", "BEGIN IMMEDIATE", edit} << "file already in use. Nothing was restored.";
        QTest::newRow("the exclusive lock") << QStringList{"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE"}
                                            << "(database is locked)";
    }

    void aRestoreNeverReplacesADatabaseAnotherProgramHolds()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, said);
        FtpServer server;
        MainWindowFixture f;
        const TwoPastures farm(f);
        pointAt(f, server);
        QTemporaryDir work;
        write(server.file("herds/backup/" + Archive), contents(archiveOf(work.path(), farmFiles(f))));
        DB.execute("DELETE FROM tblMovement");
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        const QByteArray records = recordsOf(f.databasePath());
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        {
            const OtherProgram viewer(f.databasePath(), statements);
            QVERIFY(viewer.ready());
            // Checked while the other program still holds the file.
            run(w, "mnuRestore");
            QCOMPARE(farmFiles(f), before);
        }
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.last().contains("3050") && boxes.last().contains(said)
                     && boxes.last().endsWith("in mnuRestore_Click()."),
                 qPrintable(boxes.last()));
        // Once the other program has ended, its edit is gone: the database is whole, the records
        // are as before, and no journal is left.
        QCOMPARE(DB.first("PRAGMA integrity_check").value(0).toString(), QString("ok"));
        QCOMPARE(recordsOf(f.databasePath()), records);
        QVERIFY(!QFile::exists(f.databasePath() + "-journal"));
        QCOMPARE(chooserTexts(w), QStringList{"Home"});
    }
};

VERDANTA_TEST(RemoteBackupAndRestore)
#include "tst_remote_backup.moc"
