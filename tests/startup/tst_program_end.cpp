#include "ProgramCopies.h"
#include "TestRegistry.h"

#include "platform/Database.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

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
        QVERIFY(readelf.waitForFinished(CopyDeadlineMs));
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
