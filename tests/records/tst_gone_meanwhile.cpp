/*
 * Two test classes on the TwoPastures fixture, sharing fillAdd, which stores an object and an
 * observation type, opens a window from the main window, picks North and fills every field the add
 * needs except the date. In GoneMeanwhile, a second Database connection deletes the chosen object
 * or pasture after filling; pressing the button must then show the given message and write
 * nothing. In PickersShown, the DTPicker1 date picker is given a known date, then edited through
 * editAccessibly; the text it shows and the date stored on add must agree.
 */
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "platform/Database.h"
#include "platform/DateTimePicker.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Another program (here a connection of its own) deletes the object or the
// pasture a window shows, after the farmer chose it and before he adds.

namespace {

// Opens the window on the north pasture and fills what its add needs but the date.
ToolWindow *fillAdd(TwoPastures &p, const QString &action, const QString &window)
{
    // Gate A in North gives the activities window an object to pick and the delete test an object
    // to delete.
    DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
              {p.north, "Fence", "Gate A", "corner", "2026-01-01 00:00:00"});
    DB.insert("tblObservation_Type", {"TypeName"}, {"Rain"});
    p.f.press(action);
    p.click(0);
    ToolWindow *w = p.window(window);
    // The window name picks which fields to fill. The remaining window used here, frmPastureInfo,
    // needs only a size.
    if (window == "frmObject_Act") {
        pickEntry(w->findChild<QComboBox *>("cboObject"), "Gate A");
        typeText(w->findChild<QPlainTextEdit *>("txtNotes"), "Oiled");
    } else if (window == "frmObservations") {
        replaceText(w->findChild<QComboBox *>("cboObservationType"), "Rain");
        typeText(w->findChild<QLineEdit *>("txtValue"), "12");
    } else if (window == "frmAddAnimals") {
        pickEntry(w->findChild<QComboBox *>("cboAnimalType"), "Cow");
        typeText(w->findChild<QLineEdit *>("txtCount"), "4");
    } else {
        replaceText(w->findChild<QLineEdit *>("txtSize"), "40");
    }
    return w;
}

} // namespace

class GoneMeanwhile : public QObject
{
    Q_OBJECT
private slots:
    void nothingIsWrittenForWhatIsGone_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("written");
        QTest::newRow("an activity of a deleted object")
            << "Objects Activities" << "frmObject_Act" << "DELETE FROM tblObject WHERE Name = 'Gate A'" << "cmdAdd"
            << "This object no longer exists. Please choose an object." << "tblObject_Activities";
        QTest::newRow("an observation of a deleted pasture")
            << "Observations" << "frmObservations" << "DELETE FROM tblPasture WHERE BoxName = 'North'" << "cmdAdd"
            << "This pasture no longer exists. Please choose a pasture on the map." << "tblObservation";
        QTest::newRow("the characteristics of a deleted pasture")
            << "EditPastureInfo" << "frmPastureInfo" << "DELETE FROM tblPasture WHERE BoxName = 'North'" << "cmdSave"
            << "This pasture no longer exists. Please choose a pasture on the map."
            << "tblPasture_Characteristics";
    }

    void nothingIsWrittenForWhatIsGone()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, deleted);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(QString, written);
        TwoPastures p;
        ToolWindow *w = fillAdd(p, action, window);

        // A connection of its own, so the delete happens outside the window's connection. Its
        // result of 1 confirms that exactly one row went.
        Database other = Database::open(DBPath, MainDatabaseKind);
        QCOMPARE(other.execute(deleted), 1);
        ModalBoxes boxes;
        // Answers the one message box the button is expected to show.
        boxes.press(QMessageBox::Ok);
        QVERIFY(clickControl(w->findChild<QPushButton *>(button)));
        QCOMPARE(boxes.texts(), QStringList{message});
        QVERIFY(DB.query("SELECT * FROM " + written).isEmpty());
        // The gone object is also dropped from the activities window's list.
        if (window == "frmObject_Act")
            QCOMPARE(shownEntries(w->findChild<QComboBox *>("cboObject")), QStringList());
    }
};

// A screen reader or voice control sets a picker's text through the
// accessibility interface, which no key passes through: the picker shows
// only the value it holds, which is the value stored.
class PickersShown : public QObject
{
    Q_OBJECT
private slots:
    void aPickerShowsWhatItStores_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("shown");
        const QList<std::tuple<const char *, const char *, const char *>> windows = {
            {"Observations", "frmObservations", "SELECT Date FROM tblObservation"},
            {"Objects Activities", "frmObject_Act", "SELECT Date FROM tblObject_Activities"},
            {"Add", "frmAddAnimals", "SELECT DateIn FROM tblMovement"}};
        const QList<std::pair<const char *, AssistiveEdit>> edits = {{"value set", AssistiveEdit::SetValue},
                                                                     {"text replaced", AssistiveEdit::ReplaceText}};
        for (const auto &[action, window, stored] : windows) {
            for (const auto &[edit, how] : edits) {
                // A date below what the picker accepts does not take, so the picker keeps showing
                // the date set before.
                QTest::addRow("%s, %s below the first date", window, edit)
                    << action << window << stored << int(how) << "01/01/1000 12:00 AM" << "06/15/2020 10:30 AM";
            }
            // A whole date the picker reads is its value, shown and stored.
            QTest::addRow("%s, text replaced by another date", window)
                << action << window << stored << int(AssistiveEdit::ReplaceText) << "03/02/2021 07:05 PM"
                << "03/02/2021 07:05 PM";
            // Inserting a single character does not make a readable date, so the shown value
            // stays.
            QTest::addRow("%s, text inserted", window)
                << action << window << stored << int(AssistiveEdit::InsertText) << "1" << "06/15/2020 10:30 AM";
        }
    }

    void aPickerShowsWhatItStores()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, stored);
        QFETCH(int, how);
        QFETCH(QString, set);
        QFETCH(QString, shown);
        TwoPastures p;
        ToolWindow *w = fillAdd(p, action, window);
        auto *picker = w->findChild<DateTimePicker *>("DTPicker1");
        QVERIFY(usable(picker));
        // Gives the picker a known value, 06/15/2020 10:30 AM, before the accessible edit.
        typeDate(picker, QDate(2020, 6, 15));
        picker->setTime(QTime(10, 30));
        QCOMPARE(picker->text(), QString("06/15/2020 10:30 AM"));
        QVERIFY(editAccessibly(picker, AssistiveEdit(how), set));
        QCOMPARE(picker->text(), shown);

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QVERIFY(clickControl(w->findChild<QPushButton *>("cmdAdd")));
        // The add shows exactly one box, which the queued OK answers.
        QCOMPARE(boxes.texts().size(), 1);
        const Rows rows = DB.query(stored);
        QCOMPARE(rows.size(), 1);
        const QDateTime date = QDateTime::fromString(rows[0].value(0).toString(), "yyyy-MM-dd HH:mm:ss");
        // The stored date, formatted the way the picker shows it, must equal the text shown.
        QCOMPARE(date.toString("MM/dd/yyyy hh:mm AP"), shown);
    }
};

VERDANTA_TEST(GoneMeanwhile)
VERDANTA_TEST(PickersShown)
#include "tst_gone_meanwhile.moc"
