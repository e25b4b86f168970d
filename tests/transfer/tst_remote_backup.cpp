#include "FtpServer.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Archive = "farm0001.zip";

// The farmer's files: the database and the pictures, byte for byte.
QMap<QString, QByteArray> farmFiles(const TestFolder &f)
{
    QMap<QString, QByteArray> files{{"selworth.kx2", contents(f.databasePath())}};
    for (const QString &name : QDir(f.file("maps")).entryList(QDir::Files))
        files["maps/" + name] = contents(f.file("maps/" + name));
    return files;
}

QStringList serverFiles(const FtpServer &server)
{
    return QDir(server.file("herds/backup")).entryList(QDir::Files, QDir::Name);
}

void pointAt(const TestFolder &f, const FtpServer &server, const QString &password = FtpServer::Password)
{
    const_cast<TestFolder &>(f).setConfig("Transfer/CAFile", server.caFile());
    SaveScrambledSetting("BackupURL", server.host());
    SaveScrambledSetting("UpdateID", FtpServer::User);
    SaveScrambledSetting("UpdatePW", password);
    SaveScrambledSetting("InstallationID", "farm0001");
}

void run(frmMain *w, const char *item)
{
    w->findChild<QAction *>(item)->trigger();
}

// An archive with the given entries, each from bytes.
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
        const QMap<QString, QByteArray> before = farmFiles(f);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuBackup");
        QCOMPARE(boxes.texts(), QStringList{"Remote Backup Complete!"});
        QCOMPARE(serverFiles(server), QStringList{Archive});
        QVERIFY(!QFile::exists(f.file(Archive)));
        QVERIFY(!w->findChild<QWidget *>("ProgressBar1")->isVisible());

        DB.execute("DELETE FROM tblMap WHERE [MapName] = 'South'");
        f.makePicture("maps/" + before.keys().at(0).mid(5), 30, 30);
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts().last(), QString("Remote Restore Complete!"));
        QCOMPARE(farmFiles(f), before);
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
        QCOMPARE(entries.size(), 3);
        QVERIFY(!QFile::exists(f.file(Archive)));
    }

    void aNameDifferingInCaseIsNoBackup()
    {
        FtpServer server;
        MainWindowFixture f;
        pointAt(f, server);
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
        options.backupFolder = fault != "no folder";
        options.cutAfter = fault == "cut transfer" ? 1000 : -1;
        FtpServer server(options);
        MainWindowFixture f;
        f.addMap("North", 800, 600);
        pointAt(f, server, fault == "wrong password" ? "wrong" : FtpServer::Password);
        if (fault == "server down")
            SaveScrambledSetting("BackupURL", "127.0.0.1:1");
        QTemporaryDir work;
        const QByteArray lastGood = contents(archiveOf(work.path(), farmFiles(f)));
        QVERIFY(lastGood.size() > 1000);
        if (options.backupFolder)
            write(server.file("herds/backup/" + Archive), lastGood);
        f.addMap("South", 800, 600);
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        if (item == "mnuBackup")
            boxes.press(QMessageBox::Ok);
        run(w, qPrintable(item));
        QVERIFY(!boxes.texts().isEmpty());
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

    void badArchivesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a ZIP") << "garbage";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("entry climbing out") << "../x";
        QTest::newRow("database that is no database") << "not a database";
    }

    void badArchivesAreRefused()
    {
        QFETCH(QString, kind);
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
            archive.chop(archive.size() / 2);
        } else if (kind == "../x") {
            QMap<QString, QByteArray> files = farmFiles(f);
            write(work.path() + "/in/x", "outside");
            const QString path = work.path() + "/bad.zip";
            write(work.path() + "/in/sub/selworth.kx2", files["selworth.kx2"]);
            ZipArchive::zip(path, work.path() + "/in/sub", {"selworth.kx2", "../x"});
            archive = contents(path);
        } else {
            archive = contents(archiveOf(work.path(), {{"selworth.kx2", QByteArray(8192, 'x')}}));
        }
        write(server.file("herds/backup/" + Archive), archive);
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = farmFiles(f);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().last().contains("Nothing was restored."), qPrintable(boxes.texts().last()));
        QCOMPARE(farmFiles(f), before);
        QVERIFY(!QFile::exists(f.file(Archive)));
        QVERIFY(!QFile::exists(QFileInfo(f.path()).absolutePath() + "/x"));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
    }
};

VERDANTA_TEST(RemoteBackupAndRestore)
#include "tst_remote_backup.moc"
