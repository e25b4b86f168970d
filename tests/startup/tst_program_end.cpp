#include "TestFolder.h"
#include "TestRegistry.h"

#include "platform/Database.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

namespace {

constexpr int DeadlineMs = 30000;
// Far more than the main window takes to load once the splash is over.
constexpr int MainWindowLoadMs = 1500;

bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(DeadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// A program folder as the installation lays it out, with the per-user and
// machine-wide settings and the temp folder of the copies run on it in
// folders of their own.
class Installation : public TestFolder
{
public:
    explicit Installation(bool agreementAccepted)
    {
        if (agreementAccepted)
            SaveDBSetting("Setting", "AgreementAccepted", "True");
        DB.close();
        QDir(m_surroundings.path()).mkpath("tmp");
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VERDANTA_PROGRAM_FOLDER", path());
        env.insert("XDG_CONFIG_HOME", m_surroundings.filePath("user"));
        env.insert("XDG_CONFIG_DIRS", m_surroundings.filePath("machine"));
        env.insert("TMPDIR", m_surroundings.filePath("tmp"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    QVariant userSetting(const QString &key) const
    {
        return QSettings(m_surroundings.filePath("user/Verdanta/Verdanta.ini"), QSettings::IniFormat).value(key);
    }

    // The start has written the program folder to the per-user settings: the
    // program has come as far as its first steps.
    bool started() const { return userSetting("Update/AppPath").toString() == path(); }
    // The start is past its splash: the default settings that follow it are
    // stored. The main window is up a moment later.
    bool pastTheSplash() const
    {
        DatabaseKind looking = MainDatabaseKind;
        looking.readOnly = true;
        const Database db = Database::open(databasePath(), looking);
        return !db.query("SELECT 1 FROM tblRegistry WHERE [Key] = 'ShowBoxes'").isEmpty();
    }

    bool mainWindowUp() const
    {
        if (!pastTheSplash())
            return false;
        QTest::qWait(MainWindowLoadMs);
        return true;
    }

private:
    QTemporaryDir m_surroundings;
};

// One copy of the built program.
class Copy
{
public:
    explicit Copy(const Installation &installation)
    {
        m_process.setProgram(VERDANTA_EXECUTABLE);
        m_process.setProcessEnvironment(installation.environment());
        m_process.start();
    }

    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    void send(int signal) const { ::kill(pid_t(m_process.processId()), signal); }

    // Ended on its own, with exit code 0 and no crash.
    bool endedCleanly()
    {
        m_process.waitForFinished(DeadlineMs);
        if (m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0)
            return true;
        qWarning("state %d, exit status %d, exit code %d: %s", int(m_process.state()), int(m_process.exitStatus()),
                 m_process.exitCode(), m_process.readAllStandardError().constData());
        return false;
    }

private:
    QProcess m_process;
};

} // namespace

class ProgramEnd : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyEndsSilentlyAndTheFirstWhenClosed()
    {
        Installation installation(true);
        Copy first(installation);
        QVERIFY(waitUntil([&] { return installation.mainWindowUp(); }));

        Copy second(installation);
        QVERIFY(second.endedCleanly());
        QVERIFY(first.isRunning());

        first.send(SIGTERM);
        QVERIFY(first.endedCleanly());
        // The main window's own close ran: it saved its place.
        QVERIFY(installation.userSetting("Setting/frmMainLeft").isValid());
        QVERIFY(installation.userSetting("Setting/frmMainTop").isValid());
    }

    // The running copy is in the middle of a write (a pasture deleted in the
    // map editing window, its settings stored) when the second one starts.
    void secondCopyEndsSilentlyWhileTheFirstWrites_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("written");
        QTest::newRow("a delete") << "DELETE FROM tblMap WHERE MapName = 'Home'"
                                  << "SELECT COUNT(*) = 0 FROM tblMap";
        QTest::newRow("the settings") << "UPDATE tblRegistry SET [Value] = 'False' WHERE [Key] = 'ShowBoxes'"
                                      << "SELECT [Value] = 'False' FROM tblRegistry WHERE [Key] = 'ShowBoxes'";
    }

    void secondCopyEndsSilentlyWhileTheFirstWrites()
    {
        QFETCH(QString, write);
        QFETCH(QString, written);
        Installation installation(true);
        Copy first(installation);
        QVERIFY(waitUntil([&] { return installation.mainWindowUp(); }));

        Database writing = Database::open(installation.databasePath(), MainDatabaseKind);
        writing.insert("tblMap", {"MapName", "Image"}, {"Home", "Map1.jpg"});
        writing.beginTransaction();
        QCOMPARE(writing.execute(write), 1);
        QElapsedTimer ending;
        ending.start();
        Copy second(installation);
        QVERIFY(second.endedCleanly());
        // At once: without the splash's seconds or a wait for the write.
        QVERIFY2(ending.elapsed() < 2500, qPrintable(QString::number(ending.elapsed())));
        writing.commit();
        QCOMPARE(writing.first(written).value(0).toInt(), 1);
        QVERIFY(first.isRunning());
    }

    // The second copy starts while the first one shows its splash, before its
    // main window holds anything.
    void secondCopyEndsAtOnceDuringTheFirstOnesStart()
    {
        Installation installation(true);
        Copy first(installation);
        QVERIFY(waitUntil([&] { return installation.started(); }));
        QElapsedTimer ending;
        ending.start();
        Copy second(installation);
        QVERIFY(second.endedCleanly());
        QVERIFY2(ending.elapsed() < 2500, qPrintable(QString::number(ending.elapsed())));
        QVERIFY(!installation.pastTheSplash());
        QVERIFY(waitUntil([&] { return installation.mainWindowUp(); }));
        QVERIFY(first.isRunning());
    }

    // A map whose picture is gone makes the start show "File not found [53]
    // in frmMain.ChangeMap()." over the splash; the session ends while the
    // splash waits, or while that box waits for the farmer.
    void sessionEndAtAnyMomentOfTheStartEndsTheProgram_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("during the splash") << 1000;
        QTest::newRow("at the start's message box") << 7000;
    }

    void sessionEndAtAnyMomentOfTheStartEndsTheProgram()
    {
        QFETCH(int, afterMs);
        Installation installation(true);
        DB = Database::open(installation.databasePath(), MainDatabaseKind);
        DB.insert("tblMap", {"MapName", "Image"}, {"Home", "Map1.jpg"});
        DB.close();
        Copy copy(installation);
        QVERIFY(waitUntil([&] { return installation.started(); }));
        QTest::qWait(afterMs);
        QVERIFY(copy.isRunning());
        copy.send(SIGTERM);
        QVERIFY(copy.endedCleanly());
    }

    void sessionEndAtTheAgreementEndsCleanlyAndAcceptsNothing()
    {
        Installation installation(false);
        Copy copy(installation);
        QVERIFY(waitUntil([&] { return installation.started(); }));
        copy.send(SIGHUP);
        QVERIFY(copy.endedCleanly());
        DB = Database::open(installation.databasePath(), MainDatabaseKind);
        QCOMPARE(GetDBSetting("Setting", "AgreementAccepted"), QString());
    }

    // The web engine comes with the first help movie, libcurl with the first
    // login, libzip with the first archive and libcrypto with the first
    // update: a start loads none of them.
    void theProgramLinksNoneOfTheLateLibraries_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("the web engine") << "WebEngine";
        QTest::newRow("libcurl") << "libcurl";
        QTest::newRow("libzip") << "libzip";
        QTest::newRow("libcrypto") << "libcrypto";
    }

    void theProgramLinksNoneOfTheLateLibraries()
    {
        QFETCH(QString, library);
        QProcess readelf;
        readelf.start("readelf", {"--dynamic", VERDANTA_EXECUTABLE});
        QVERIFY(readelf.waitForFinished(DeadlineMs));
        const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
        QVERIFY2(needed.contains("libQt6Widgets"), qPrintable(needed));
        QVERIFY2(!needed.contains(library), qPrintable(needed));
    }

    void startErrorEndsCleanlyWhenItsBoxCloses()
    {
        Installation installation(true);
        QVERIFY(QFile::remove(installation.databasePath()));
        Copy copy(installation);
        QVERIFY(waitUntil([&] { return installation.started(); }));
        // The start error's box waits for the farmer until the session ends.
        QTest::qWait(200);
        QVERIFY(copy.isRunning());
        copy.send(SIGINT);
        QVERIFY(copy.endedCleanly());
    }
};

VERDANTA_TEST(ProgramEnd)
#include "tst_program_end.moc"
