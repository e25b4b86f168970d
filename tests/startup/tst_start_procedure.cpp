#include "ModalBoxes.h"
#include "RunningCopy.h"
#include "SmallDisk.h"
#include "StartRun.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/Registry.h"
#include "platform/UserSettings.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "startup/StartProcedure.h"
#include "startup/frmSplash.h"


#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <optional>

namespace {
const QString VersionKey = QStringLiteral("Software\\Aldermoor\\Version\\Selworth");
}

class StartProcedure : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetStartValues(); }
    void cleanup() { closeMainWindow(); }

    void startErrorNamesTheStep_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("step");
        QTest::newRow("scramble key of five codes") << "key" << 5 << 10009;
        QTest::newRow("no installation configuration") << "config" << 53 << 10009;
        QTest::newRow("no main database") << "missing" << 3024 << 10031;
        QTest::newRow("main database is no database") << "text" << 3343 << 10031;
        QTest::newRow("main database is an empty file") << "empty" << 3343 << 10031;
        QTest::newRow("main database is another program's") << "foreign" << 3343 << 10031;
        QTest::newRow("the lock is a link to the records") << "link" << 75 << 10031;
    }

    void startErrorNamesTheStep()
    {
        QFETCH(QString, fault);
        QFETCH(int, number);
        QFETCH(int, step);
        TestFolder folder(false);
        if (fault == "key") {
            folder.setConfig("Scramble/KeyCodes", "77, 82, 36, 107, 81");
        } else if (fault == "config") {
            QVERIFY(QFile::remove(folder.file("verdanta.ini")));
        } else if (fault == "link") {
            QVERIFY(QFile::link(folder.databasePath(), folder.file("selworth.kx2.lock")));
        } else {
            QVERIFY(QFile::remove(folder.databasePath()));
            if (fault == "text" || fault == "empty") {
                QFile f(folder.databasePath());
                QVERIFY(f.open(QIODevice::WriteOnly));
                if (fault == "text")
                    f.write(QByteArray("not the farm's records\n").repeated(40));
            }
            if (fault == "foreign")
                Database::createFromScript(folder.databasePath(), "CREATE TABLE Invoices (Number INTEGER, Total REAL);");
        }
        const QFile::Permissions records = QFile::permissions(folder.databasePath());
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QVERIFY(!Main(loadMainWindow));
        // One box, the start error, and no agreement.
        QCOMPARE(boxes.texts().size(), 1);
        const QString text = boxes.texts().first();
        QVERIFY2(text.startsWith("Error launching Program. ["), qPrintable(text));
        QVERIFY2(text.endsWith(QString(" %1] line [%2]").arg(number).arg(step)), qPrintable(text));
        if (fault == "config")
            QCOMPARE(text, "Error launching Program. [File not found: " + folder.file("verdanta.ini") + " 53] line [10009]");
        QCOMPARE(boxes.icons().first(), QMessageBox::NoIcon);
        QVERIFY(!frmMain::instance());
        QVERIFY(!visibleWindow("frmSplash"));
        QCOMPARE(QFile::exists(folder.databasePath()), fault != "missing");
        if (fault == "link") {
            QCOMPARE(QFile::permissions(folder.databasePath()), records);
            QVERIFY(QFileInfo(folder.file("selworth.kx2.lock")).isSymLink());
        }
    }

    // An installed program folder on a disk that cannot be written.
    void aDatabaseThatCannotBeWrittenEndsTheStartAtTheDatabaseStep()
    {
        SmallDisk disk(8 << 20);
        QVERIFY2(disk.mounted(), "a small file system could not be mounted");
        TestFolder folder(false, disk.path());
        QVERIFY(disk.makeReadOnly());
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QVERIFY(!Main(loadMainWindow));
        QCOMPARE(boxes.texts().size(), 1);
        const QString text = boxes.texts().first();
        QVERIFY2(text.startsWith("Error launching Program. [Cannot update. Database or object is read-only."),
                 qPrintable(text));
        QVERIFY2(text.endsWith(" 3027] line [10031]"), qPrintable(text));
        QVERIFY(!frmMain::instance());
    }

    void previousVersionDecidesTheTransferPassword_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<bool>("reset");
        QTest::newRow("never recorded") << QString() << true;
        QTest::newRow("1.1.10 sorts before 1.1.7") << "1.1.10" << true;
        QTest::newRow("1.1.7 itself") << "1.1.7" << false;
        QTest::newRow("1.2.3") << "1.2.3" << false;
    }

    void previousVersionDecidesTheTransferPassword()
    {
        QFETCH(QString, previous);
        QFETCH(bool, reset);
        clearSettings();
        TestFolder folder;
        folder.setConfig("Transfer/Password", "from-installation");
        if (!previous.isNull()) {
            CreateRegKey(VersionKey, RegRoot::ClassesRoot);
            WriteRegValue(RegRoot::ClassesRoot, VersionKey, "", previous, REG_SZ);
        }
        SaveScrambledSetting("UpdatePW", "chosen-before");
        ModalBoxes boxes;
        acceptAgreement(boxes);
        QVERIFY(Main(loadMainWindow));
        QCOMPARE(boxes.texts(), QStringList{"License Agreement"});
        QCOMPARE(GetScrambledSetting("UpdatePW"), reset ? QString("from-installation") : QString("chosen-before"));

        // What every start records, and the caption of Independent mode.
        QCOMPARE(AppVersion, programVersion());
        QCOMPARE(ReadRegValue(RegRoot::ClassesRoot, VersionKey, ""), QVariant(AppVersion));
        QCOMPARE(GetSetting("Verdanta", "Update", "AppPath"), QDir::cleanPath(folder.path()));
        QVERIFY(QDir(folder.file("maps")).exists());
        QCOMPARE(AppMode.text(), QString("Independent"));
        QVERIFY(!HelpInstalled);
        QVERIFY(frmMain::instance());
        QVERIFY(frmMain::instance()->isVisible());
        QCOMPARE(frmMain::instance()->windowTitle(), "Verdanta v" + AppVersion);
        QVERIFY(!visibleWindow("frmSplash"));
    }

    // What a restore or a transfer killed midway left is cleared by the next
    // start, unless a copy of the program runs and may be in the middle of it.
    void theStartClearsWhatAKilledRestoreOrTransferLeft_data()
    {
        QTest::addColumn<bool>("copyRunning");
        QTest::newRow("no copy running") << false;
        QTest::newRow("a copy running") << true;
    }

    void theStartClearsWhatAKilledRestoreOrTransferLeft()
    {
        QFETCH(bool, copyRunning);
        TestFolder folder;
        SaveDBSetting("Setting", "AgreementAccepted", "True");
        // Killed while a restore placed its files: the database replaced, a
        // second name of the old one aside, a new picture placed.
        const QString staging = folder.file(".restore-Kd93fQ");
        write(staging + "/old/selworth.kx2", contents(folder.databasePath()));
        DB.execute("INSERT INTO tblMap (MapName, [Image]) VALUES ('Restored', 'Map7.jpg')");
        DB.close();
        write(folder.file("maps/Map7.jpg"), "restored picture");
        write(staging + "/new/maps/Map8.jpg", "picture not yet placed");
        write(staging + "/journal", "R selworth.kx2\nA maps/Map7.jpg\nA maps/Map8.jpg\n");
        // Parts of files being fetched or unpacked.
        for (const QString &part : {".farm0001.zip.part", "windows/temp/.update.exe.part",
                                    "windows/temp/.selworth_help.zip.part", "help/.add.swf.part"})
            write(folder.file(part), "part of a file");
        std::optional<RunningCopy> running;
        if (copyRunning)
            QVERIFY(running.emplace().holdsTheLock());
        // The start itself writes to the database in place.
        QMap<QString, QByteArray> before = filesBelow(folder.path());
        before.remove("selworth.kx2");

        ModalBoxes boxes;
        QCOMPARE(Main(loadMainWindow), !copyRunning);
        QCOMPARE(boxes.texts(), QStringList());
        QMap<QString, QByteArray> after = filesBelow(folder.path());
        after.remove("selworth.kx2");
        if (copyRunning) {
            // The copy that ends silently leaves its splash to the end of its process.
            frmSplash::closeStartSplash();
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
        QCOMPARE(after.keys(), (QStringList{"selworth.kx2.lock", "verdanta.ini"}));
        QVERIFY(QDir(folder.path()).entryList({".restore-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    }

    void versionIsJoinedWithFullStops()
    {
        QCOMPARE(programVersion(), QString("%1.%2.%3")
                                       .arg(VERDANTA_VERSION_MAJOR)
                                       .arg(VERDANTA_VERSION_MINOR)
                                       .arg(VERDANTA_VERSION_PATCH));
    }

    void appModeInOtherLetterCaseIsNeitherMode()
    {
        TestFolder folder;
        // Help movies present, and no herd-records INI file: Linking mode would end the start.
        QDir(folder.path()).mkpath("help");
        QFile(folder.file("help/add.swf")).open(QIODevice::WriteOnly);
        SaveDBSetting("Setting", "AppMode", "linking");
        ModalBoxes boxes;
        acceptAgreement(boxes);
        QVERIFY(Main(loadMainWindow));
        QCOMPARE(boxes.texts(), QStringList{"License Agreement"});
        QCOMPARE(AppMode.text(), QString("linking"));
        QVERIFY(!HerdDB.isOpen());
        QVERIFY(HelpInstalled);
        QCOMPARE(frmMain::instance()->windowTitle(), QString("Selworth"));
    }
};

VERDANTA_TEST(StartProcedure)
#include "tst_start_procedure.moc"
