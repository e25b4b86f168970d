/*
 * Tests the object activities window, which records a dated note against an object of the clicked
 * pasture. ActivityWindow sets up two pastures, with two objects in North and one in South, then
 * opens the window from the main form. Tests click a pasture through TwoPastures before adding.
 * add chooses an object, replaces the notes and presses Add with one Ok queued, then returns the
 * message texts shown. Each test compares those messages, the focused control and the
 * tblObject_Activities rows in insertion order.
 */
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "platform/BoundControls.h"
#include "platform/DateTimePicker.h"
#include "windowkit/ToolWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The two pastures, two objects in North and one in South, and the object
// activities window open.
struct ActivityWindow
{
    TwoPastures p;
    qint64 troughB = object(p.north, "Trough B");
    qint64 troughA = object(p.north, "Trough A");
    // The only object in South, so it is the single entry once pasture 1 is clicked.
    qint64 gate = object(p.south, "O'Neil's \"Gate\" ü");
    ToolWindow *window = nullptr;

    ActivityWindow()
    {
        p.f.press("Objects Activities");
        window = p.window("frmObject_Act");
    }

    static qint64 object(qint64 pasture, const QString &name)
    {
        // DB.insert returns the new row's key; tests compare it with the ObjectIndex written for
        // an activity.
        return DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                         {pasture, "Water", name, "corner", "2026-01-01 00:00:00"});
    }

    template <typename T>
    T *control(const char *name) const { return window->findChild<T *>(name); }
    BoundCombo *objects() const { return control<BoundCombo>("cboObject"); }
    QPlainTextEdit *notes() const { return control<QPlainTextEdit>("txtNotes"); }

    QStringList add(const QString &object, const QString &text) const
    {
        // An empty object leaves the box untouched, so a second add reuses the object kept from
        // the previous one.
        if (!object.isEmpty())
            chooseEntry(objects(), object);
        replaceText(notes(), text);
        auto *button = control<QPushButton>("cmdAdd");
        // When Add is disabled, a readable sentinel is returned in place of messages. A test
        // expecting a message then fails with that reason instead of clicking a dead button.
        if (!usable(button))
            return {"(Add cannot be pressed)"};
        // The single Ok answers the one box Add is expected to show; the boxes live only for this
        // call.
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QTest::mouseClick(button, Qt::LeftButton);
        return boxes.texts();
    }

    // Empty when nothing in the window has focus, so a comparison with a control name fails
    // instead of dereferencing null.
    QString focused() const { return window->focusWidget() ? window->focusWidget()->objectName() : QString(); }
};

Rows activities()
{
    // rowid order, so rows[0] is the first activity stored by these tests.
    return DB.query("SELECT * FROM tblObject_Activities ORDER BY rowid");
}

} // namespace

class ObjectActivities : public QObject
{
    Q_OBJECT
private slots:
    // Tab leaves the notes for Close, then Add; each is pressed with the keys.
    void tabLeavesTheNotesForTheButtons()
    {
        ActivityWindow w;
        w.p.click(0);
        chooseEntry(w.objects(), "Trough A");
        replaceText(w.notes(), "Cleaned");
        // Clicking the viewport gives the notes keyboard focus before Tab is sent.
        QTest::mouseClick(w.notes()->viewport(), Qt::LeftButton);
        QCOMPARE(w.focused(), QString("txtNotes"));
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w.focused(), QString("cmdCancel"));
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w.focused(), QString("cmdAdd"));
        // Tab must move focus out of the notes, not insert a tab, so the text is still "Cleaned".
        QCOMPARE(w.notes()->toPlainText(), QString("Cleaned"));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // Space presses the focused Add button, storing the activity.
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Space);
        QCOMPARE(boxes.texts(), QStringList{"Activity Added!"});
        QCOMPARE(activities().value(0).value("Note").toString(), QString("Cleaned"));

        QTest::mouseClick(w.notes()->viewport(), Qt::LeftButton);
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w.focused(), QString("cmdCancel"));
        // Space on the focused Close button closes the window, so looking it up afterwards gives
        // null.
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Space);
        QVERIFY(!w.p.window("frmObject_Act"));
    }

    void opensEmpty()
    {
        ActivityWindow w;
        QCOMPARE(w.window->windowTitle(), QString("Object Activities"));
        // Before any pasture is clicked, Add is disabled and the object list is empty.
        QVERIFY(!w.control<QPushButton>("cmdAdd")->isEnabled());
        QCOMPARE(shownEntries(w.objects()), QStringList());
        QCOMPARE(w.objects()->text(), QString());
        QCOMPARE(w.notes()->toPlainText(), QString());
        auto *picker = w.control<DateTimePicker>("DTPicker1");
        // The picker starts at the current time; a minute is allowed for the test's own delay.
        QVERIFY(qAbs(picker->dateTime().secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(picker->displayFormat(), QString("MM/dd/yyyy hh:mm AP"));
    }

    void recordsActivitiesOfOneObjectInARow()
    {
        ActivityWindow w;
        w.p.click(0);
        // The seconds are set though the picker shows only minutes. The stored "2026-06-07
        // 06:30:15" must keep them.
        const QDateTime when(QDate(2026, 6, 7), QTime(6, 30, 15));
        w.control<DateTimePicker>("DTPicker1")->setDateTime(when);
        // Quotes, a dash, an umlaut and a newline, all to be stored unchanged.
        const QString note = "Float replaced; O'Brien's \"best\" — grün\nand cleaned";
        QCOMPARE(w.add("Trough A", note), QStringList{"Activity Added!"});
        QCOMPARE(w.notes()->toPlainText(), QString());
        // After a stored activity, the notes clear and focus returns to the object box for the
        // next entry.
        QCOMPARE(w.focused(), QString("cboObject"));
        // The object and the date stay for the next activity.
        QCOMPARE(w.objects()->text(), QString("Trough A"));
        QCOMPARE(w.control<DateTimePicker>("DTPicker1")->dateTime(), when);
        // No object is chosen, so the Trough A kept from the first add is used.
        QCOMPARE(w.add("", "Checked again"), QStringList{"Activity Added!"});

        const Rows rows = activities();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("ObjectIndex").toLongLong(), w.troughA);
        QCOMPARE(rows[0].value("Date").toString(), QString("2026-06-07 06:30:15"));
        QCOMPARE(rows[0].value("Note").toString(), note);
        QCOMPARE(rows[1].value("ObjectIndex").toLongLong(), w.troughA);
        QCOMPARE(rows[1].value("Note").toString(), QString("Checked again"));
    }

    void checksInOrder_data()
    {
        QTest::addColumn<bool>("withoutObjects");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row names the first check to fail and where focus lands. "no object chosen" also
        // has notes, while "no notes" has an object, so the object check is expected to come
        // first. The second row empties North so there is nothing to choose.
        QTest::newRow("no object chosen") << false << "" << "Cleaned" << "Please choose an object." << "cboObject";
        QTest::newRow("a pasture without objects")
            << true << "" << "Cleaned" << "Please choose an object." << "cboObject";
        QTest::newRow("no notes") << false << "Trough B" << "" << "Please enter notes." << "txtNotes";
    }

    void checksInOrder()
    {
        QFETCH(bool, withoutObjects);
        QFETCH(QString, object);
        QFETCH(QString, notes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ActivityWindow w;
        if (withoutObjects)
            DB.execute("DELETE FROM tblObject WHERE PastureIndex = ?", {w.p.north});
        w.p.click(0);
        QCOMPARE(w.add(object, notes), QStringList{message});
        QCOMPARE(w.focused(), focus);
        QCOMPARE(activities().size(), 0);
        // A refused add leaves the chosen object and the typed notes in place.
        QCOMPARE(w.objects()->text(), object);
        QCOMPARE(w.notes()->toPlainText(), notes);
    }

    void pastureWithoutAKeyIsRefused()
    {
        ActivityWindow w;
        // With no pasture rows, clicking the map fails. Its box is answered in the inner scope, so
        // only the add's own message is collected afterwards.
        DB.execute("DELETE FROM tblPasture");
        {
            ModalBoxes failure;
            failure.press(QMessageBox::Ok);
            w.p.click(0);
        }
        QCOMPARE(w.add("", "Cleaned"), QStringList{"Please choose a pasture on the map."});
        QCOMPARE(activities().size(), 0);
    }

    void typingIntoTheObjectBoxChangesNothing()
    {
        ActivityWindow w;
        w.p.click(0);
        // Typed letters never enter the box. A letter and Backspace typed after a choice leave the
        // chosen entry as it was.
        QTest::keyClicks(w.objects(), "Gate");
        QCOMPARE(w.objects()->text(), QString());
        chooseEntry(w.objects(), "Trough B");
        QTest::keyClicks(w.objects(), "x");
        QTest::keyClick(w.objects(), Qt::Key_Backspace);
        QCOMPARE(w.objects()->text(), QString("Trough B"));
    }

    void anotherPastureEmptiesTheObjectBox()
    {
        ActivityWindow w;
        w.p.click(0);
        chooseEntry(w.objects(), "Trough B");
        // Clicking South clears the chosen object, lists only South's object and names South in
        // the label.
        w.p.click(1);
        QCOMPARE(w.objects()->text(), QString());
        QCOMPARE(shownEntries(w.objects()), QStringList{"O'Neil's \"Gate\" ü"});
        QCOMPARE(w.control<QLabel>("lblPasture")->text(), QString("South"));
        QCOMPARE(w.add("", "Oiled"), QStringList{"Please choose an object."});
        // A name with quotes and letters beyond ASCII is picked and its own key written.
        QCOMPARE(w.add("O'Neil's \"Gate\" ü", "Oiled"), QStringList{"Activity Added!"});
        QCOMPARE(activities()[0].value("ObjectIndex").toLongLong(), w.gate);
    }

    void listedInThePastureSummaryNewestFirst()
    {
        ActivityWindow w;
        // The season starts ten days back, written as M/d/yyyy, so both activities dated two days
        // ago fall within it.
        SaveDBSetting("Setting", "StartDateSeason", QDate::currentDate().addDays(-10).toString("M/d/yyyy"));
        w.p.click(0);
        auto *picker = w.control<DateTimePicker>("DTPicker1");
        const QDateTime earlier = QDateTime::currentDateTime().addDays(-2), later = earlier.addSecs(60);
        picker->setDateTime(earlier);
        w.add("Trough B", "first");
        picker->setDateTime(later);
        w.add("Trough A", "second");

        w.p.f.press("Summary");
        w.p.click(0);
        auto *grid = w.p.window("frmSummary")->findChild<BoundGrid *>("SSGridObjectActivities");
        // Column 2 holds the object name, newest first. Trough A is dated a minute later and
        // leads, so row 0's note in column 3 is "second".
        QCOMPARE(drawnColumn(grid, 2), (QStringList{"Trough A", "Trough B"}));
        QCOMPARE(shownText(grid, 0, 3), QString("second"));
    }
};

VERDANTA_TEST(ObjectActivities)
#include "tst_object_activities.moc"
