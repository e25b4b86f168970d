/*
 * Tests the movement window in Linking mode, where head counts come from a separate herd-records
 * database. LinkingMove builds that herd file, sets the global mode and herd path, opens the herd
 * connection and presses Move; its destructor restores those globals. Each test then clicks
 * pastures and reads the From and To boxes. writeHerd and renameOver imitate the herd-records
 * program's two ways of saving: changing the file in place, or renaming a new copy over it.
 * fingerprint lets tests compare file hashes to show that counting writes nothing.
 */
#include "ModalBoxes.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "startup/HerdLink.h"
#include "windowkit/ToolWindow.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

namespace {

// Hashes the file's whole contents with SHA-256, so two calls give equal values exactly when the
// bytes on disk are the same.
QByteArray fingerprint(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The herd-records program's write, made the way it writes: in the file itself.
void writeHerd(const QString &path, const QString &sql)
{
    Database herd = Database::open(path, {.tables = {"Cows"}});
    herd.execute(sql);
}

// The herd-records program's save: the new file takes the old one's name.
bool renameOver(const QString &from, const QString &to)
{
    // True only when std::rename reports 0; QFile::encodeName turns each path into the local
    // file-name encoding that the C call takes.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Linking mode over herd records that place 3 head in North (one record
// number in two tables counts once) and none in South.
struct LinkingMove : TwoPastures
{
    QString herdPath = f.file("herd/Herd2024.kx1");
    ToolWindow *w = nullptr;

    LinkingMove()
    {
        // The herd rows go in through a connection scoped to the block below, which ends before
        // OpenHerdDB, so the program's own connection reads the finished file.
        makeHerdDatabase(herdPath);
        {
            Database herd = Database::open(herdPath, {.tables = {"Cows"}});
            // North holds counter 1 and 2 in Calves, 2 in Cows and 9 in Bulls; the distinct
            // numbers 1, 2 and 9 give 3 head. Counter 7 is in East, and South has no rows, so
            // South counts 0.
            herd.execute("INSERT INTO Calves ([Counter], Location) VALUES (1, 'North'), (2, 'North')");
            herd.execute("INSERT INTO Cows ([Counter], Location) VALUES (2, 'North'), (7, 'East')");
            herd.execute("INSERT INTO Bulls ([Counter], Location) VALUES (9, 'North')");
        }
        // Mode and path are set before OpenHerdDB and before Move is pressed; the first test
        // checks that in this mode Move opens frmMovement and not frmMovement2.
        AppMode = "Linking";
        HerdDBPath = herdPath;
        OpenHerdDB();
        f.press("Move");
        w = window("frmMovement");
    }
    ~LinkingMove()
    {
        // Puts the globals back to Independent with no herd database, so a later fixture in the
        // same run does not start in Linking mode.
        AppMode = "Independent";
        HerdDB.close();
        HerdDBPath.clear();
    }

    // The head counts the window shows for North and South, each after its click.
    QStringList countsAfterClicks()
    {
        // Makes North the source and South the target, either from no choice or from a finished
        // one, because the click after a target starts a new source.
        click(0);
        click(1);
        return {box("txtPastureFromNum"), box("txtPastureToNum")};
    }

    // What a box shows; "(not shown)" when the farmer cannot see it.
    QString box(const char *name) const
    {
        auto *shown = w->findChild<QLineEdit *>(name);
        // A hidden box reports a fixed marker instead of its text, so an empty visible box can be
        // told apart from one the farmer cannot see.
        return shown->isVisible() ? shown->text() : QString("(not shown)");
    }
};

} // namespace

class LinkingMoveView : public QObject
{
    Q_OBJECT
private slots:
    void countsFollowTheClicks()
    {
        LinkingMove m;
        QVERIFY(m.w && m.w->isVisible());
        QVERIFY(!m.window("frmMovement2"));
        // These hashes are taken before any click and compared at the end, showing that counting
        // writes to neither the herd file nor the main database.
        const QByteArray herdBefore = fingerprint(m.herdPath), mainBefore = fingerprint(m.f.databasePath());
        // boxes gathers the text of each message box shown from here on; the empty list checked
        // below means none appeared.
        ModalBoxes boxes;
        m.click(0);
        QCOMPARE(m.box("txtPastureFromName"), QString("North"));
        // 3, not 4: counter 2 is in both Calves and Cows and is counted once.
        QCOMPARE(m.box("txtPastureFromNum"), QString("3"));
        m.click(1);
        QCOMPARE(m.box("txtPastureToName"), QString("South"));
        QCOMPARE(m.box("txtPastureToNum"), QString("0"));
        // A third click starts a new choice with an empty target.
        m.click(1);
        QCOMPARE(m.box("txtPastureFromName"), QString("South"));
        QCOMPARE(m.box("txtPastureFromNum"), QString("0"));
        QCOMPARE(m.box("txtPastureToName"), QString());
        QCOMPARE(m.box("txtPastureToNum"), QString());
        QCOMPARE(boxes.texts(), QStringList());
        // The program's herd connection is closed before the files are hashed again.
        HerdDB.close();
        QCOMPARE(fingerprint(m.herdPath), herdBefore);
        QCOMPARE(fingerprint(m.f.databasePath()), mainBefore);
    }

    void locationsCountInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("pasture");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("head");
        // Southfield expects 0 because the location must equal the pasture name apart from letter
        // case, not merely begin with it. The Polish, Cyrillic and Greek rows need case matching
        // beyond ASCII.
        QTest::newRow("small letters") << "South" << "south" << "1";
        QTest::newRow("capitals") << "South" << "SOUTH" << "1";
        QTest::newRow("mixed") << "South" << "sOuTh" << "1";
        QTest::newRow("a longer name") << "South" << "Southfield" << "0";
        QTest::newRow("Polish capitals") << "Łąka" << "ŁĄKA" << "1";
        QTest::newRow("Cyrillic small letters") << "Луг" << "луг" << "1";
        QTest::newRow("Greek capitals") << "Λιβάδι" << "ΛΙΒΆΔΙ" << "1";
    }

    void locationsCountInAnyLetterCase()
    {
        QFETCH(QString, pasture);
        QFETCH(QString, location);
        QFETCH(QString, head);
        LinkingMove m;
        // South under the row's name, as the program shows it when it starts again.
        m.f.close();
        DB.execute("UPDATE tblPasture SET BoxName = ? WHERE [Index] = ?", {pasture, m.south});
        m.f.open();
        m.f.press("Move");
        m.w = m.window("frmMovement");
        // The herd connection is closed while a separate one adds cow 20, then reopened. South has
        // no other herd rows, so the count is 1 on a match and 0 otherwise.
        HerdDB.close();
        {
            Database herd = Database::open(m.herdPath, {.tables = {"Cows"}});
            herd.execute("INSERT INTO Cows ([Counter], Location) VALUES (20, ?)", {location});
        }
        OpenHerdDB();
        // On the reopened window, this first click makes South the source.
        m.click(1);
        QCOMPARE(m.box("txtPastureFromName"), pasture);
        QCOMPARE(m.box("txtPastureFromNum"), head);
    }

    void typingInTheBoxesChangesNothing()
    {
        LinkingMove m;
        m.click(0);
        auto *name = m.w->findChild<QLineEdit *>("txtPastureFromName");
        QTest::keyClicks(name, "x");
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text(), QString("North"));
    }

    // The herd-records program saves by writing a new file and renaming it
    // over the old one: the next click counts what the file on disk holds.
    void countsFollowTheHerdFileOnDisk_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // compacted: the copy comes from VACUUM INTO, every North row turns South and cows 100 to
        // 109 are added, so South holds 1, 2, 9 and 100–109 (13 head) and North holds 0. older:
        // the copy is taken first, then calf 1 turns South in the live file, giving North 2
        // (counters 2 and 9) and South 1; renaming the copy over restores 3 and 0.
        QTest::newRow("a compacted copy") << "compacted" << QStringList{"3", "0"} << QStringList{"0", "13"};
        QTest::newRow("an older copy") << "older" << QStringList{"2", "1"} << QStringList{"3", "0"};
    }

    void countsFollowTheHerdFileOnDisk()
    {
        QFETCH(QString, save);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        LinkingMove m;
        // The save is written beside the herd file and then renamed over it while the program's
        // herd connection stays open.
        const QString saved = m.herdPath + ".new";
        if (save == "older") {
            QVERIFY(QFile::copy(m.herdPath, saved));
            writeHerd(m.herdPath, "UPDATE Calves SET Location = 'South' WHERE [Counter] = 1");
        }
        ModalBoxes boxes;
        QCOMPARE(m.countsAfterClicks(), before);
        if (save == "compacted") {
            writeHerd(m.herdPath, "VACUUM INTO '" + saved + "'");
            for (const char *table : {"Calves", "Cows", "Bulls"})
                writeHerd(saved, QString("UPDATE %1 SET Location = 'South' WHERE Location = 'North'").arg(table));
            writeHerd(saved, "INSERT INTO Cows ([Counter], Location) VALUES (100, 'South'), (101, 'South'), "
                             "(102, 'South'), (103, 'South'), (104, 'South'), (105, 'South'), (106, 'South'), "
                             "(107, 'South'), (108, 'South'), (109, 'South')");
        }
        QVERIFY(renameOver(saved, m.herdPath));
        QCOMPARE(m.countsAfterClicks(), after);
        QCOMPARE(boxes.texts(), QStringList());
    }

    void unreadableHerdRecordsLeaveTheCountEmpty_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the herd file removed") << "removed";
        QTest::newRow("a file that is no database under its name") << "no database";
    }

    void unreadableHerdRecordsLeaveTheCountEmpty()
    {
        QFETCH(QString, fault);
        LinkingMove m;
        m.click(0);
        QCOMPARE(m.box("txtPastureFromNum"), QString("3"));
        // The original bytes are kept so the file can be written back at the end.
        const QByteArray herd = contents(m.herdPath);
        QFile::remove(m.herdPath);
        if (fault == "no database")
            write(m.herdPath, QByteArray(4096, 'x'));
        ModalBoxes boxes;
        // One OK is answered in advance for the expected read-error box.
        boxes.press(QMessageBox::Ok);
        // This is the second click, so South becomes the target: its name shows, but its count
        // stays empty.
        m.click(1);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.last().startsWith("The herd records could not be read"));
        QCOMPARE(m.box("txtPastureToName"), QString("South"));
        QCOMPARE(m.box("txtPastureToNum"), QString());
        // The main window is still shown, so the failed read does not end the program.
        QVERIFY(m.f.window()->isVisible());
        // The herd file back, the next click counts it.
        write(m.herdPath, herd);
        // The third click starts a new source. It counts 3 with no further box, so the failure
        // left nothing that blocks later reads.
        m.click(0);
        QCOMPARE(m.box("txtPastureFromNum"), QString("3"));
        QCOMPARE(boxes.texts().size(), 1);
    }

    void closingOnlyHides()
    {
        LinkingMove m;
        m.click(0);
        // Closing only hides the window: Move is unchecked meanwhile, and the next press brings
        // back the same window object with the North choice intact.
        m.w->close();
        QVERIFY(!m.w->isVisible());
        QVERIFY(!m.f.button("Move")->isChecked());
        m.f.press("Move");
        QCOMPARE(m.window("frmMovement"), m.w);
        QCOMPARE(m.box("txtPastureFromName"), QString("North"));
    }
};

VERDANTA_TEST(LinkingMoveView)
#include "tst_linking_move.moc"
