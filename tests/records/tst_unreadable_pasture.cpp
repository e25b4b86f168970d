#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "windowkit/ToolWindow.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace {

// South holds everything a window shows of a pasture: cows, its
// characteristics, an object with an activity, an observation.
struct FilledSouth : TwoPastures
{
    FilledSouth()
    {
        batch(south, cows, 7, QDateTime::currentDateTime().addDays(-10));
        DB.insert("tblPasture_Characteristics", {"PastureIndex", "Size", "Capacity_Season", "Terrain", "Owner"},
                  {south, 2.0, 100.0, "Hills", "Hughes"});
        const qint64 trough = DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                                        {south, "Water", "Trough", "corner", "2026-01-01 00:00:00"});
        DB.insert("tblObject_Activities", {"ObjectIndex", "Date", "Note"}, {trough, "2026-02-01 00:00:00", "Cleaned"});
        DB.insert("tblObservation", {"PastureIndex", "Date", "Type", "Value", "Note"},
                  {south, "2026-02-02 00:00:00", "Weeds", 3.0, "thistles"});
        SaveDBSetting("Setting", "StartDateSeason", QDate::currentDate().addDays(-30).toString("M/d/yyyy"));
        SaveDBSetting("Setting", "Unit", "Acre");
    }

    // Opens a window by its button on the button bar, or by its menu entry.
    void open(const QString &action) const
    {
        if (action.startsWith("mnu"))
            f.window()->findChild<QAction *>(action)->trigger();
        else
            f.press(action);
    }
};

} // namespace

// The map on screen no longer matches the database: a click on a pasture
// whose row is gone shows the click's error, and the window it fills shows
// nothing of the pasture shown before under the new name.
class UnreadablePasture : public QObject
{
    Q_OBJECT
private slots:
    void aFailedReadEmptiesTheWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<int>>("shownFirst");
        // Whether the window keeps what it showed before the click (the
        // other end of a move), or else shows what it showed when it opened.
        QTest::addColumn<bool>("keeps");
        QTest::newRow("add animals") << "Add" << "frmAddAnimals" << QList<int>{1} << false;
        QTest::newRow("observations") << "Observations" << "frmObservations" << QList<int>{1} << false;
        QTest::newRow("object activities") << "Objects Activities" << "frmObject_Act" << QList<int>{1} << false;
        QTest::newRow("objects") << "mnuObjects" << "frmObjects" << QList<int>{1} << false;
        QTest::newRow("pasture info") << "EditPastureInfo" << "frmPastureInfo" << QList<int>{1} << false;
        QTest::newRow("summary") << "Summary" << "frmSummary" << QList<int>{1} << false;
        QTest::newRow("remove animals") << "Remove" << "frmRemoveAnimals" << QList<int>{1} << false;
        // South is the source and the target; the third click picks a new source.
        QTest::newRow("move, a new source") << "Move" << "frmMovement2" << QList<int>{1, 1} << false;
        // South is the source; the next click picks the target.
        QTest::newRow("move, the target") << "Move" << "frmMovement2" << QList<int>{1, 1, 1} << true;
    }

    void aFailedReadEmptiesTheWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QList<int>, shownFirst);
        QFETCH(bool, keeps);
        FilledSouth p;
        p.open(action);
        ToolWindow *w = p.window(window);
        QVERIFY(w && w->isVisible());
        const QStringList opened = drawnTexts(w);
        for (int pasture : shownFirst)
            p.click(pasture);
        const QStringList before = drawnTexts(w);
        QVERIFY(before != opened);

        DB.execute("DELETE FROM tblPasture WHERE [Index] = ?", {p.north});
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        p.click(0);
        QCOMPARE(boxes.texts(), QStringList{"No current record. [3021] in lbl1_Click()."});
        QCOMPARE(drawnTexts(w), keeps ? before : opened);
        for (const QLabel *label : w->findChildren<QLabel *>())
            if (label->objectName().endsWith("Index") && !(keeps && label->objectName().contains("From")))
                QCOMPARE(label->text(), QString());
    }
};

VERDANTA_TEST(UnreadablePasture)
#include "tst_unreadable_pasture.moc"
