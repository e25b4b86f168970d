/*
 * Drives backup and restore from the main window's menu against a local FTPS server while the zip
 * or curl library is a stub. The tests check that the single error box names the library file and
 * the missing symbol with the error number and the place, and that neither the farm's files nor
 * the server's backup folder change. The helpers store the server's address and account, snapshot
 * the farm's files, and answer each box with OK.
 */
#include "FtpServer.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTest>

// Backup and restore with a library that is loaded at first use standing on
// the library path under its own name but lacking its symbols: each class
// runs alone, with its stub first on the library path.

namespace {

const QString Archive = "farm0001.zip";

// Stores the CA file in the configuration and the address, account and installation id as
// scrambled settings, where backup and restore look for them.
void pointAt(TestFolder &f, const QString &host, const QString &caFile)
{
    f.setConfig("Transfer/CAFile", caFile);
    SaveScrambledSetting("BackupURL", host);
    SaveScrambledSetting("UpdateID", FtpServer::User);
    SaveScrambledSetting("UpdatePW", FtpServer::Password);
    SaveScrambledSetting("InstallationID", "farm0001");
}

// The farmer's files: the database and the pictures, byte for byte.
QMap<QString, QByteArray> farmFiles(const TestFolder &f)
{
    // Keys are the database under its file name and each picture as maps/NAME, so comparing two
    // snapshots catches any file changed, added or removed.
    QMap<QString, QByteArray> files{{"selworth.kx2", contents(f.databasePath())}};
    for (const QString &name : QDir(f.file("maps")).entryList(QDir::Files))
        files["maps/" + name] = contents(f.file("maps/" + name));
    return files;
}

// The boxes shown by a menu operation of the main window, each answered OK.
QStringList run(frmMain *w, const char *item)
{
    ModalBoxes boxes;
    // Up to two boxes are answered with OK; texts() gives what each box showed, in order.
    boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
    w->findChild<QAction *>(item)->trigger();
    return boxes.texts();
}

void skipUnlessAlone(const char *name)
{
    // A class runs only when VERDANTA_TEST_CLASS equals its own name; otherwise each of its tests
    // is skipped in init.
    if (qgetenv("VERDANTA_TEST_CLASS") != name)
        QSKIP("runs alone, with a library replaced");
}

}

class TestZipLibraryMissing : public QObject
{
    Q_OBJECT
private slots:
    void init() { skipUnlessAlone("TestZipLibraryMissing"); }

    void backupNamesTheZipLibrary()
    {
        FtpServer server;
        QVERIFY(server.running());
        MainWindowFixture f;
        f.addMap("North");
        pointAt(f, server.host(), server.caFile());
        const QStringList boxes = run(f.open(), "mnuBackup");
        QVERIFY(!boxes.isEmpty());
        // The backup error starts with the loading message, names libzip.so.4 and zip_open, and
        // ends with error number 48 and the place it arose.
        QVERIFY2(boxes.first().startsWith("Error in loading DLL: the zip library could not be loaded (the library ")
                     && boxes.first().contains("libzip.so.4 lacks the symbol zip_open")
                     && boxes.first().endsWith(") [48] in ZipFile() in modSubs."),
                 qPrintable(boxes.first()));
        QVERIFY(!boxes.contains("Remote Backup Complete!"));
        // An empty backup folder on the server shows nothing was uploaded.
        QVERIFY(QDir(server.file("herds/backup")).isEmpty());
    }

    void restoreOfASoundBackupNamesTheZipLibraryAndRestoresNothing()
    {
        FtpServer server;
        QVERIFY(server.running());
        MainWindowFixture f;
        f.addMap("North");
        pointAt(f, server.host(), server.caFile());
        // The database is closed while the zip tool reads it and reopened afterwards.
        DB.close();
        // A backup as the zip tool packs it, since the program's own cannot here.
        QProcess zip;
        zip.setWorkingDirectory(f.path());
        // The archive is written straight into the server's herds/backup folder under the name the
        // restore fetches.
        zip.start("zip", {"-q", "-r", server.file("herds/backup/" + Archive), "selworth.kx2", "maps"});
        QVERIFY(zip.waitForFinished() && zip.exitCode() == 0);
        DB = Database::open(f.databasePath(), MainDatabaseKind);
        // South is added after packing, so the local files differ from the archive and any restore
        // that went through would show in the comparison.
        f.addMap("South");
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);

        const QStringList boxes = run(w, "mnuRestore");
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith("Error 48: Error in loading DLL: the zip library could not be loaded (")
                     && boxes.first().contains("libzip.so.4 lacks the symbol zip_open")
                     && boxes.first().endsWith(" in mnuRestore_Click()."),
                 qPrintable(boxes.first()));
        QCOMPARE(farmFiles(f), before);
        // No downloaded archive is left in the farm folder.
        QVERIFY(!QFile::exists(f.file(Archive)));
    }
};

VERDANTA_TEST(TestZipLibraryMissing)

class TestFtpLibraryMissing : public QObject
{
    Q_OBJECT
private slots:
    void init() { skipUnlessAlone("TestFtpLibraryMissing"); }

    void backupAndRestoreNameTheFtpLibrary_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // Both messages carry error number 2: the backup message has no "Error 2: " prefix and
        // ends with " [2] in mnuBackup_Click().", the restore one starts with the prefix.
        QTest::newRow("backup") << "mnuBackup" << "" << " [2] in mnuBackup_Click().";
        QTest::newRow("restore") << "mnuRestore" << "Error 2: " << " in mnuRestore_Click().";
    }

    void backupAndRestoreNameTheFtpLibrary()
    {
        QFETCH(QString, item);
        QFETCH(QString, start);
        QFETCH(QString, end);
        FtpServer server;
        QVERIFY(server.running());
        MainWindowFixture f;
        f.addMap("North");
        pointAt(f, server.host(), server.caFile());
        const QMap<QString, QByteArray> before = farmFiles(f);
        const QStringList boxes = run(f.open(), qPrintable(item));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(start + "Login failed: the FTP client could not start (the library ")
                     && boxes.first().contains("libcurl.so.4 lacks the symbol curl_global_init)")
                     && boxes.first().endsWith(end),
                 qPrintable(boxes.first()));
        QCOMPARE(farmFiles(f), before);
        QVERIFY(!QFile::exists(f.file(Archive)));
    }
};

VERDANTA_TEST(TestFtpLibraryMissing)
#include "tst_libraries_missing.moc"
