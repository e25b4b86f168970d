/*
 * Checks the link to the herd-records program. ReadINI parses ALDERMOOR.INI into IniLines,
 * IniDataPath and IniDataFileName, and throws numbered errors. A start in Linking mode through
 * Main opens the herd file for reading and puts its name in the main window's title. When the herd
 * file cannot be read, the start ends with a message box and leaves the herd files exactly as they
 * were. init resets the start values and cleanup closes the main window, so each test starts
 * clean.
 */
#include "ModalBoxes.h"
#include "StartRun.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/EngineError.h"
#include "startup/Globals.h"
#include "startup/HerdLink.h"
#include "startup/SettingsStore.h"
#include "startup/StartProcedure.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// The herd-records program, killed in the middle of a save that did not fit
// its cache: its journal lies beside the file, which holds part of the save.
bool killHerdProgramMidWrite(const QString &herdPath)
{
    // A cache of 10 pages cannot hold 5000 inserts of 200-character text in one transaction. Pages
    // therefore reach the file before the commit, and the process then kills itself with SIGKILL.
    QProcess herdProgram;
    herdProgram.start("/usr/bin/python3",
                      {"-c",
                       "import os, signal, sqlite3, sys\n"
                       "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                       "c.execute('PRAGMA cache_size = 10')\n"
                       "c.execute('BEGIN')\n"
                       "c.executemany('INSERT INTO Cows ([Counter], Location) VALUES (?, ?)',\n"
                       "              [(i, 'North' * 40) for i in range(5000)])\n"
                       "os.kill(os.getpid(), signal.SIGKILL)\n",
                       herdPath});
    // It counts only when the script crashed and left a non-empty rollback journal beside the
    // file.
    return herdProgram.waitForFinished(30000) && herdProgram.exitStatus() == QProcess::CrashExit
           && QFileInfo(herdPath + "-journal").size() > 0;
}

// Presses OK in the next message box and keeps its caption.
void pressOkAndNoteTitle(ModalBoxes &boxes, QString &title)
{
    // The handler records the caption first, then clicks OK when the box has that button, or else
    // closes the widget.
    boxes.handle([&title](QWidget *w) {
        title = w->windowTitle();
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->button(QMessageBox::Ok))
            box->button(QMessageBox::Ok)->click();
        else
            w->close();
    });
}
}

class HerdLink : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetStartValues(); }
    void cleanup() { closeMainWindow(); }

    void readIniFindsTheTwoKeys_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("dataPath");
        QTest::addColumn<QString>("dataFileName");
        QTest::newRow("section heading and a comma written as |")
            << QByteArray("[Aldermoor]\r\nDATAPATH=/srv/Herd|North\r\nDATAFILENAME=Herd2024.kx1\r\n")
            << "/srv/Herd,North" << "Herd2024.kx1";
        QTest::newRow("keys in small letters")
            << QByteArray("[Aldermoor]\r\ndatapath=/srv/herd\r\nDataFileName=herd.kx1\r\n") << "/srv/herd" << "herd.kx1";
        // A key that holds DATAPATH within a longer name also sets the path, and a later item
        // overrides an earlier one.
        QTest::newRow("longer key name, the last wins")
            << QByteArray("DATAPATH=/srv/herd\r\nDATAFILENAME=herd.kx1\r\nOLDDATAPATH2=/srv/old herd\r\n")
            << "/srv/old herd" << "herd.kx1";
        QTest::newRow("DATAPATH without =")
            << QByteArray("DATAFILENAME=herd.kx1\nDATAPATH\n") << "DATAPATH" << "herd.kx1";
        QTest::newRow("value after the first =")
            << QByteArray("DATAPATH=/srv/a=b\nDATAFILENAME=herd.kx1") << "/srv/a=b" << "herd.kx1";
        QTest::newRow("items separated by commas")
            << QByteArray("Version=3,DATAPATH=/srv/herd,  DATAFILENAME=herd.kx1\n") << "/srv/herd" << "herd.kx1";
        QTest::newRow("quoted item holding a comma")
            << QByteArray("\"DATAPATH=/srv/herd, north\",DATAFILENAME=herd.kx1\n") << "/srv/herd, north" << "herd.kx1";
        QTest::newRow("missing key stays empty") << QByteArray("[Aldermoor]\nDATAPATH=/srv/herd\n") << "/srv/herd" << "";
    }

    void readIniFindsTheTwoKeys()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, dataPath);
        QFETCH(QString, dataFileName);
        QTemporaryDir dir;
        HerdIniPath = dir.filePath("ALDERMOOR.INI");
        QFile file(HerdIniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        ReadINI();
        QCOMPARE(IniDataPath, dataPath);
        QCOMPARE(IniDataFileName, dataFileName);
    }

    void sectionHeadingIsReadAsAnItem()
    {
        QTemporaryDir dir;
        HerdIniPath = dir.filePath("ALDERMOOR.INI");
        QFile file(HerdIniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Aldermoor]\r\nDATAPATH=/srv/Herd|North\r\nDATAFILENAME=Herd2024.kx1\r\n");
        file.close();
        ReadINI();
        // The heading is kept as an item of its own, and the CR LF line ends are removed.
        QCOMPARE(IniLines, (QStringList{"[Aldermoor]", "DATAPATH=/srv/Herd|North", "DATAFILENAME=Herd2024.kx1"}));
    }

    void readIniFailures_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("number");
        // A missing file throws error 53. 101 items are read, but a 102nd throws error 9.
        QTest::newRow("missing file") << -1 << 53;
        QTest::newRow("101 items") << 101 << 0;
        QTest::newRow("102 items") << 102 << 9;
    }

    void readIniFailures()
    {
        QFETCH(int, items);
        QFETCH(int, number);
        QTemporaryDir dir;
        HerdIniPath = dir.filePath("ALDERMOOR.INI");
        if (items >= 0) {
            QFile file(HerdIniPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int i = 0; i < items; ++i)
                file.write(QByteArray("KEY") + QByteArray::number(i) + "=value\r\n");
        }
        int thrown = 0;
        try {
            ReadINI();
        } catch (const EngineError &e) {
            thrown = e.number();
        }
        QCOMPARE(thrown, number);
        // The item count is checked only when nothing was thrown.
        if (number == 0)
            QCOMPARE(IniLines.size(), items);
    }

    void linkingStartOpensTheHerdRecords_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain name") << "Herd,Records" << "Herd2024.kx1";
        // Qt reads "[*]" in a caption as the place of its modified mark.
        QTest::newRow("name holding [*]") << "Herd,Records" << "Herd[*]2024.kx1";
        QTest::newRow("folder and file in Polish letters") << "Stado Łąki" << "stado żółw.db";
    }

    void linkingStartOpensTheHerdRecords()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, fileName);
        TestFolder folder;
        const QString herdFolder = folder.file(folderName);
        makeHerdDatabase(herdFolder + "/" + fileName);
        // The herd-records program writes the commas of a value as "|".
        const QString written = folder.file(QString(folderName).replace(',', '|'));
        writeHerdIni(folder.path(), "[Aldermoor]\r\nDATAPATH=" + written.toUtf8() + "\r\nDATAFILENAME=" + fileName.toUtf8()
                                        + "\r\n");
        SaveDBSetting("Setting", "AppMode", "Linking");
        ModalBoxes boxes;
        acceptAgreement(boxes);
        QVERIFY(Main(loadMainWindow));
        // The agreement is the only box shown on a successful linking start.
        QCOMPARE(boxes.texts(), QStringList{"License Agreement"});
        // The INI is looked for in the windows folder below the program folder.
        QCOMPARE(HerdIniPath, folder.file("windows/ALDERMOOR.INI"));
        QCOMPARE(HerdDBPath, herdFolder + "/" + fileName);
        QVERIFY(HerdDB.isOpen());
        QCOMPARE(HerdDB.query("SELECT [Counter], Location FROM Cows").size(), 0);
        // Another program's records are read, never written.
        QVERIFY_THROWS_EXCEPTION(EngineError, HerdDB.execute("INSERT INTO Cows (Location) VALUES ('North')"));
        // The caption shows "[*]" as plain text, not as the modified mark.
        QCOMPARE(frmMain::instance()->windowHandle()->title(), "Verdanta v" + AppVersion + " -- " + fileName);
    }

    void linkingStartEndsWhenTheHerdRecordsCannotBeRead_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("no INI file")
            << "ini" << QRegularExpression::escape("Error 53 in Read INI -- Quitting") << int(QMessageBox::Warning)
            << "Error";
        QTest::newRow("no herd database")
            << "missing" << "^Error launching Program\\. \\[.* 3024\\] line \\[10111\\]$" << int(QMessageBox::NoIcon)
            << "Verdanta";
        const QString notHerdRecords =
            "^Error launching Program\\. \\[Unrecognized database format '.*/Herd2024\\.kx1'\\. 3343\\] line \\[10111\\]$";
        QTest::newRow("empty herd file") << "empty" << notHerdRecords << int(QMessageBox::NoIcon) << "Verdanta";
        QTest::newRow("herd database without bulls")
            << "foreign" << notHerdRecords << int(QMessageBox::NoIcon) << "Verdanta";
        QTest::newRow("herd database held by Aldermoor")
            << "locked"
            << QRegularExpression::escape(
                   "Verdanta can't open the herd file. Please close screens in Aldermoor and try again.")
            << int(QMessageBox::Information) << "Verdanta";
        QTest::newRow("herd database left mid-write by a killed Aldermoor")
            << "killed"
            << QRegularExpression::escape(
                   "Verdanta can't open the herd file. Please close screens in Aldermoor and try again.")
            << int(QMessageBox::Information) << "Verdanta";
        QTest::newRow("a damaged INI of 60 MB")
            << "damaged ini" << QRegularExpression::escape("Error 9 in Read INI -- Quitting")
            << int(QMessageBox::Warning) << "Error";
    }

    void linkingStartEndsWhenTheHerdRecordsCannotBeRead()
    {
        QFETCH(QString, fault);
        QFETCH(QString, pattern);
        QFETCH(int, icon);
        QFETCH(QString, title);
        TestFolder folder;
        const QString herdPath = folder.file("herd/Herd2024.kx1");
        if (fault == "damaged ini") {
            QByteArray items;
            // 60 << 20 is 62,914,560 bytes of "x," pairs, about 31 million items, far past the 101
            // that ReadINI accepts.
            items.reserve(60 << 20);
            while (items.size() < (60 << 20))
                items += "x,";
            writeHerdIni(folder.path(), items);
        } else if (fault != "ini") {
            writeHerdIni(folder.path(), "DATAPATH=" + folder.file("herd").toUtf8() + "\r\nDATAFILENAME=Herd2024.kx1\r\n");
        }
        if (fault == "empty") {
            QDir().mkpath(folder.file("herd"));
            QFile empty(herdPath);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        if (fault == "foreign") {
            QDir().mkpath(folder.file("herd"));
            Database::createFromScript(herdPath, "CREATE TABLE Calves ([Counter] INTEGER, Location TEXT);\n"
                                                 "CREATE TABLE Cows ([Counter] INTEGER, Location TEXT);\n");
        }
        // Declared outside the if, so that the exclusive lock is held for all of Main.
        Database holder;
        if (fault == "locked") {
            makeHerdDatabase(herdPath);
            holder = Database::open(herdPath, {.tables = {"Cows"}});
            holder.execute("BEGIN EXCLUSIVE");
        }
        if (fault == "killed") {
            makeHerdDatabase(herdPath);
            QVERIFY(killHerdProgramMidWrite(herdPath));
        }
        SaveDBSetting("Setting", "AppMode", "Linking");
        ModalBoxes boxes;
        QString seenTitle;
        acceptAgreement(boxes);
        pressOkAndNoteTitle(boxes, seenTitle);
        // The files are read before the start so they can be compared byte for byte afterwards.
        const QMap<QString, QByteArray> herdFiles = filesBelow(folder.file("herd"));
        const bool started = Main(loadMainWindow);
        // The herd records belong to the other program: whatever their state,
        // they are left as they were.
        QCOMPARE(filesBelow(folder.file("herd")), herdFiles);
        if (holder.isOpen())
            holder.execute("ROLLBACK");
        QVERIFY(!started);
        // Two boxes are expected: the agreement, then the error whose title the handler recorded.
        QCOMPARE(boxes.texts().size(), 2);
        QCOMPARE(boxes.texts().first(), QString("License Agreement"));
        QVERIFY2(QRegularExpression(pattern).match(boxes.texts().last()).hasMatch(), qPrintable(boxes.texts().last()));
        QCOMPARE(int(boxes.icons().last()), icon);
        QCOMPARE(seenTitle, title);
        QVERIFY(!HerdDB.isOpen());
        QVERIFY(!frmMain::instance());
        QVERIFY(!visibleWindow("frmSplash"));
    }

    // The herd-records program saves in batches, each holding the file for
    // a moment: the start waits for the moment to pass.
    void aStartWaitsForTheHerdProgramsBriefLocks()
    {
        TestFolder folder;
        const QString herdPath = folder.file("herd/Herd2024.kx1");
        makeHerdDatabase(herdPath);
        writeHerdIni(folder.path(), "DATAPATH=" + folder.file("herd").toUtf8() + "\r\nDATAFILENAME=Herd2024.kx1\r\n");
        QProcess herdProgram;
        herdProgram.start("/usr/bin/python3",
                          {"-c",
                           "import sqlite3, sys, time\n"
                           "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                           "for n in range(1000):\n"
                           "    c.execute('BEGIN EXCLUSIVE')\n"
                           "    c.execute('INSERT INTO Cows ([Counter], Location) VALUES (?, ?)', (n, 'North'))\n"
                           "    print('locked', flush=True)\n"
                           "    time.sleep(0.3)\n"
                           "    c.execute('COMMIT')\n"
                           "    time.sleep(0.1)\n",
                           herdPath});
        // Waits until the script prints its first "locked", so that batches are running before the
        // start.
        QVERIFY(herdProgram.waitForReadyRead(10000));
        SaveDBSetting("Setting", "AppMode", "Linking");
        ModalBoxes boxes;
        // The farmer accepts the agreement just as a batch has begun: the
        // herd file is opened while the herd program holds it.
        acceptAgreement(boxes, [&herdProgram] {
            // Pending output is dropped first, so the wait returns on a fresh "locked", just after
            // a batch took the file.
            herdProgram.readAllStandardOutput();
            herdProgram.waitForReadyRead(5000);
        });
        const bool started = Main(loadMainWindow);
        // The rows are counted while the herd program still runs, and it is killed before the
        // checks, which may return early.
        const int head = started ? HerdDB.query("SELECT [Counter] FROM Cows").size() : -1;
        herdProgram.kill();
        herdProgram.waitForFinished();
        QVERIFY(started);
        QCOMPARE(boxes.texts(), QStringList{"License Agreement"});
        QCOMPARE(frmMain::instance()->windowTitle(), "Verdanta v" + AppVersion + " -- Herd2024.kx1");
        // At least one batch was committed and read, which shows the start waited and then opened
        // the file.
        QVERIFY(head > 0);
    }
};

VERDANTA_TEST(HerdLink)
#include "tst_herd_link.moc"
