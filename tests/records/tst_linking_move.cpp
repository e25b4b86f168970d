#include "ModalBoxes.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

QByteArray fingerprint(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Linking mode over herd records that place 3 head in North (one record
// number in two tables counts once) and none in South.
struct LinkingMove : TwoPastures
{
    QString herdPath = f.file("herd/Herd2024.kx1");
    ToolWindow *w = nullptr;

    LinkingMove()
    {
        makeHerdDatabase(herdPath);
        {
            Database herd = Database::open(herdPath, {.tables = {"Cows"}});
            herd.execute("INSERT INTO Calves ([Counter], Location) VALUES (1, 'North'), (2, 'North')");
            herd.execute("INSERT INTO Cows ([Counter], Location) VALUES (2, 'North'), (7, 'East')");
            herd.execute("INSERT INTO Bulls ([Counter], Location) VALUES (9, 'North')");
        }
        AppMode = "Linking";
        HerdDB = Database::open(herdPath, {.tables = {"Calves", "Cows", "Bulls"}, .readOnly = true});
        f.press("Move");
        w = window("frmMovement");
    }
    ~LinkingMove() { AppMode = "Independent"; }

    // What a box shows; "(not shown)" when the farmer cannot see it.
    QString box(const char *name) const
    {
        auto *shown = w->findChild<QLineEdit *>(name);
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
        const QByteArray herdBefore = fingerprint(m.herdPath), mainBefore = fingerprint(m.f.databasePath());
        ModalBoxes boxes;
        m.click(0);
        QCOMPARE(m.box("txtPastureFromName"), QString("North"));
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
        HerdDB.close();
        QCOMPARE(fingerprint(m.herdPath), herdBefore);
        QCOMPARE(fingerprint(m.f.databasePath()), mainBefore);
    }

    void locationsCountInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("head");
        QTest::newRow("small letters") << "south" << "1";
        QTest::newRow("capitals") << "SOUTH" << "1";
        QTest::newRow("mixed") << "sOuTh" << "1";
        QTest::newRow("a longer name") << "Southfield" << "0";
    }

    void locationsCountInAnyLetterCase()
    {
        QFETCH(QString, location);
        QFETCH(QString, head);
        LinkingMove m;
        HerdDB.close();
        {
            Database herd = Database::open(m.herdPath, {.tables = {"Cows"}});
            herd.execute("INSERT INTO Cows ([Counter], Location) VALUES (20, ?)", {location});
        }
        HerdDB = Database::open(m.herdPath, {.tables = {"Calves", "Cows", "Bulls"}, .readOnly = true});
        m.click(1);
        QCOMPARE(m.box("txtPastureFromName"), QString("South"));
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

    void unreadableHerdRecordsLeaveTheCountEmpty()
    {
        LinkingMove m;
        HerdDB.close();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        m.click(0);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.last().startsWith("The herd records could not be read"));
        QCOMPARE(m.box("txtPastureFromName"), QString("North"));
        QCOMPARE(m.box("txtPastureFromNum"), QString());
        QVERIFY(m.f.window()->isVisible());
    }

    void closingOnlyHides()
    {
        LinkingMove m;
        m.click(0);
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
