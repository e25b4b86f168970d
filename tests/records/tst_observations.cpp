/*
 * Tests the observations window, which records a dated value, a note or both of a named type for
 * the clicked pasture. It offers to add a type that is not yet listed. ObservationWindow seeds two
 * types, opens the window from the main form and clicks North unless told not to. fill replaces
 * the type, value and notes as typed text, and add clicks Add once it is usable. Each test queues
 * answers for the boxes it expects, then compares their texts and icons, the focused control, the
 * tblObservation rows in insertion order and the type names in key order.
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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The information shown after a No to the add-type question.
const QString NotRecorded = "Observation not recorded because the observation type is not valid.";

QString question(const QString &type)
{
    // Built from the type exactly as typed, so the expected text follows each test's name.
    return type + " does not exist as an observation type. Do you wish to add it?";
}

// The two pastures, two observation types, and the observations window open
// with North clicked.
struct ObservationWindow
{
    TwoPastures p;
    // Inserted in this order, so typeNames, ordered by key, lists Grass Height before Weeds.
    qint64 grass = DB.insert("tblObservation_Type", {"TypeName"}, {"Grass Height"});
    qint64 weeds = DB.insert("tblObservation_Type", {"TypeName"}, {"Weeds"});
    ToolWindow *window = nullptr;

    // Passing false leaves no pasture clicked, for the opening state or for a test that removes
    // the pastures first.
    explicit ObservationWindow(bool click = true)
    {
        p.f.press("Observations");
        window = p.window("frmObservations");
        if (click)
            p.click(0);
    }

    template <typename T>
    T *control(const char *name) const { return window->findChild<T *>(name); }
    BoundCombo *types() const { return control<BoundCombo>("cboObservationType"); }

    // Types the type's name over what the box holds, as the farmer does.
    void typeName(const QString &type) const { replaceText(types(), type); }

    void fill(const QString &type, const QString &value, const QString &notes) const
    {
        typeName(type);
        replaceText(control<QLineEdit>("txtValue"), value);
        replaceText(control<QPlainTextEdit>("txtNotes"), notes);
    }

    void add() const
    {
        auto *button = control<QPushButton>("cmdAdd");
        // QVERIFY returns from this helper only, so a failure here skips the click while the
        // calling test goes on.
        QVERIFY(usable(button));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString focused() const { return window->focusWidget() ? window->focusWidget()->objectName() : QString(); }
};

Rows observations()
{
    return DB.query("SELECT * FROM tblObservation ORDER BY rowid");
}

QStringList typeNames()
{
    QStringList names;
    for (const Row &row : DB.query("SELECT TypeName FROM tblObservation_Type ORDER BY [Index]"))
        names << row.value("TypeName").toString();
    return names;
}

} // namespace

class Observations : public QObject
{
    Q_OBJECT
private slots:
    // Tab leaves the notes for Close, then Add; each is pressed with the keys.
    void tabLeavesTheNotesForTheButtons()
    {
        ObservationWindow w;
        // The value is left empty; the notes alone are enough to record.
        w.fill("Weeds", "", "Thistles");
        auto *notes = w.control<QPlainTextEdit>("txtNotes");
        QTest::mouseClick(notes->viewport(), Qt::LeftButton);
        QCOMPARE(w.focused(), QString("txtNotes"));
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w.focused(), QString("cmdCancel"));
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w.focused(), QString("cmdAdd"));
        QCOMPARE(notes->toPlainText(), QString("Thistles"));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Space);
        QCOMPARE(boxes.texts(), QStringList{"Observation Added!"});
        QCOMPARE(observations().value(0).value("Note").toString(), QString("Thistles"));

        QTest::mouseClick(notes->viewport(), Qt::LeftButton);
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(w.focused(), QString("cmdCancel"));
        QTest::keyClick(w.window->focusWidget(), Qt::Key_Space);
        QVERIFY(!w.p.window("frmObservations"));
    }

    void opensEmpty()
    {
        ObservationWindow w(false);
        QCOMPARE(w.window->windowTitle(), QString("Observations"));
        QVERIFY(!w.control<QPushButton>("cmdAdd")->isEnabled());
        QCOMPARE(shownEntries(w.types()), (QStringList{"Grass Height", "Weeds"}));
        QCOMPARE(w.types()->text(), QString());
        QCOMPARE(w.control<QLineEdit>("txtValue")->text(), QString());
        QCOMPARE(w.control<QPlainTextEdit>("txtNotes")->toPlainText(), QString());
        auto *picker = w.control<DateTimePicker>("DTPicker1");
        QVERIFY(qAbs(picker->dateTime().secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(picker->displayFormat(), QString("MM/dd/yyyy hh:mm AP"));
    }

    void recordsTheObservation_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QVariant>("storedValue");
        QTest::addColumn<QVariant>("storedNote");
        // An empty value or empty notes are stored as NULL, and "-3" as -3.0. A single blank
        // counts as notes and is kept unchanged.
        QTest::newRow("value without notes") << "12.5" << "" << QVariant(12.5) << QVariant();
        QTest::newRow("notes without a value") << "" << "Dock by the gate" << QVariant() << QVariant("Dock by the gate");
        QTest::newRow("both, notes with quotes")
            << "-3" << "O'Brien's \"best\" corner\nsecond line" << QVariant(-3.0)
            << QVariant("O'Brien's \"best\" corner\nsecond line");
        QTest::newRow("blank notes are kept") << "" << " " << QVariant() << QVariant(" ");
    }

    void recordsTheObservation()
    {
        QFETCH(QString, value);
        QFETCH(QString, notes);
        QFETCH(QVariant, storedValue);
        QFETCH(QVariant, storedNote);
        ObservationWindow w;
        const QDateTime when(QDate(2026, 5, 3), QTime(14, 5, 9));
        w.control<DateTimePicker>("DTPicker1")->setDateTime(when);
        chooseEntry(w.types(), "Weeds");
        replaceText(w.control<QLineEdit>("txtValue"), value);
        replaceText(w.control<QPlainTextEdit>("txtNotes"), notes);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w.add();
        QCOMPARE(boxes.texts(), QStringList{"Observation Added!"});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        const Rows rows = observations();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("PastureIndex").toLongLong(), w.p.north);
        QCOMPARE(rows[0].value("Date").toString(), QString("2026-05-03 14:05:09"));
        QCOMPARE(rows[0].value("Type").toString(), QString("Weeds"));
        // NULL state is compared first, so a missing field is never read as 0 or as an empty
        // string.
        QCOMPARE(rows[0].isNull("Value"), storedValue.isNull());
        QCOMPARE(rows[0].isNull("Note"), storedNote.isNull());
        if (!storedValue.isNull())
            QCOMPARE(rows[0].value("Value").toDouble(), storedValue.toDouble());
        if (!storedNote.isNull())
            QCOMPARE(rows[0].value("Note").toString(), storedNote.toString());
        // Ready for the next observation of the same moment and pasture.
        QCOMPARE(w.types()->text(), QString());
        QCOMPARE(w.control<QLineEdit>("txtValue")->text(), QString());
        QCOMPARE(w.control<QPlainTextEdit>("txtNotes")->toPlainText(), QString());
        QCOMPARE(w.focused(), QString("cboObservationType"));
        QCOMPARE(w.control<DateTimePicker>("DTPicker1")->dateTime(), when);
        QCOMPARE(w.control<QLabel>("lblPasture")->text(), QString("North"));
        // Weeds was already listed, so no type is added.
        QCOMPARE(typeNames(), (QStringList{"Grass Height", "Weeds"}));
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Rows follow the order of the checks. "Unknown" is not a listed type, yet the letters in
        // its value bring the number message with no question. Blanks alone are not a number even
        // with notes present. "inf" and "1e400", which is above the largest double, are refused as
        // well.
        QTest::newRow("no type") << "" << "" << "" << "Please choose a observation type." << "cboObservationType";
        QTest::newRow("neither value nor notes") << "Weeds" << "" << "" << "Please enter a value or notes."
                                                 << "txtValue";
        QTest::newRow("letters") << "Unknown" << "tall" << "" << "Value must be a number!" << "txtValue";
        QTest::newRow("blanks only") << "Weeds" << "   " << "notes" << "Value must be a number!" << "txtValue";
        QTest::newRow("infinity") << "Weeds" << "inf" << "" << "Value must be a number!" << "txtValue";
        QTest::newRow("beyond any field") << "Weeds" << "1e400" << "" << "Value must be a number!" << "txtValue";
    }

    void checksInOrder()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, notes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ObservationWindow w;
        w.fill(type, value, notes);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w.add();
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        QCOMPARE(w.focused(), focus);
        QCOMPARE(observations().size(), 0);
        QCOMPARE(typeNames(), (QStringList{"Grass Height", "Weeds"}));
        // A refused add leaves every typed input in place.
        QCOMPARE(w.types()->text(), type);
        QCOMPARE(w.control<QLineEdit>("txtValue")->text(), value);
        QCOMPARE(w.control<QPlainTextEdit>("txtNotes")->toPlainText(), notes);
    }

    void pastureWithoutAKeyIsRefused()
    {
        ObservationWindow w(false);
        // With no pasture rows, clicking the map fails. Its box is answered in the inner scope, so
        // only the add's message is collected.
        DB.execute("DELETE FROM tblPasture");
        {
            ModalBoxes failure;
            failure.press(QMessageBox::Ok);
            w.p.click(0);
        }
        w.fill("Weeds", "1", "");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w.add();
        QCOMPARE(boxes.texts(), QStringList{"Please choose a pasture on the map."});
        QCOMPARE(observations().size(), 0);
    }

    void newTypeAnsweredNoThenYes_data()
    {
        QTest::addColumn<QString>("type");
        // New names to add: quotes, letters beyond ASCII, a prefix of the listed "Grass Height"
        // that must not count as that type, and exactly 30 characters, the longest accepted.
        QTest::newRow("plain") << "Soil Moisture";
        QTest::newRow("apostrophe and quotes") << "O'Brien's \"dip\" test";
        QTest::newRow("letters beyond ASCII") << "Grünland Höhe ñ";
        QTest::newRow("begins like a listed type") << "Grass";
        QTest::newRow("the longest a type may be") << QString(30, 'x');
    }

    void newTypeAnsweredNoThenYes()
    {
        QFETCH(QString, type);
        ObservationWindow w;
        w.fill(type, "4", "");
        {
            ModalBoxes no;
            // No, then Ok for the not-recorded notice. Each answer set sits in its own scope, so
            // its texts are checked separately.
            no.press(QMessageBox::No).press(QMessageBox::Ok);
            w.add();
            QCOMPARE(no.texts(), (QStringList{question(type), NotRecorded}));
            QCOMPARE(no.icons(), (QList<QMessageBox::Icon>{QMessageBox::Question, QMessageBox::Information}));
        }
        QCOMPARE(w.focused(), QString("cboObservationType"));
        QCOMPARE(observations().size(), 0);
        QCOMPARE(typeNames(), (QStringList{"Grass Height", "Weeds"}));
        QCOMPARE(w.types()->text(), type);
        {
            ModalBoxes yes;
            yes.press(QMessageBox::Yes).press(QMessageBox::Ok);
            w.add();
            QCOMPARE(yes.texts(), (QStringList{question(type), "Observation Added!"}));
        }
        // Yes appends the type at the end of the key order and records the observation under it.
        QCOMPARE(typeNames(), (QStringList{"Grass Height", "Weeds", type}));
        QCOMPARE(observations().size(), 1);
        QCOMPARE(observations()[0].value("Type").toString(), type);
        QVERIFY(shownEntries(w.types()).contains(type));

        // The type is listed now: the next observation of it raises no question.
        w.fill(type, "", "again");
        ModalBoxes next;
        next.press(QMessageBox::Ok);
        w.add();
        QCOMPARE(next.texts(), QStringList{"Observation Added!"});
        // A count of 1 shows that the second observation did not add the type again.
        QCOMPARE(typeNames().count(type), 1);
        QCOMPARE(observations().size(), 2);
    }

    void typeDifferingOnlyInCaseRaisesNoQuestion_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        // A case-only difference must match the listed type for Cyrillic, Polish and Greek letters
        // too. The observation stores the typed spelling, no type is added, and the database file
        // must still pass its integrity check.
        QTest::newRow("ASCII") << "Grass Height" << "grass HEIGHT";
        QTest::newRow("Cyrillic") << "Высота травы" << "высота травы";
        QTest::newRow("Polish") << "Łąka sucha" << "łąka sucha";
        QTest::newRow("Greek") << "Ύψος χόρτου" << "ύψος χόρτου";
    }

    void typeDifferingOnlyInCaseRaisesNoQuestion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        ObservationWindow w;
        QStringList types = typeNames();
        // Grass Height is already seeded; the other names are inserted so that they are listed.
        if (!types.contains(stored)) {
            DB.insert("tblObservation_Type", {"TypeName"}, {stored});
            types << stored;
        }
        w.fill(typed, "7", "");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w.add();
        QCOMPARE(boxes.texts(), QStringList{"Observation Added!"});
        QCOMPARE(observations()[0].value("Type").toString(), typed);
        QCOMPARE(typeNames(), types);
        QCOMPARE(integrityCheckOf(DBPath), QString("ok"));
    }

    void overlongNewTypeIsRefused_data()
    {
        QTest::addColumn<QString>("type");
        // Each row is over the limit of 30. An emoji takes two UTF-16 units, making 31. The e with
        // a separate combining mark is 31 code points though it shows as 30 letters.
        QTest::newRow("31 letters") << QString(31, 'y');
        QTest::newRow("an emoji across the limit") << QString(29, 'y') + "🐄";
        QTest::newRow("a letter with a separate mark across the limit") << QString(29, 'y') + "e\u0328";
    }

    void overlongNewTypeIsRefused()
    {
        QFETCH(QString, type);
        ObservationWindow w;
        w.fill(type, "1", "");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w.add();
        // This refusal carries a Warning icon, unlike the Information of the other checks, and it
        // comes with no add-type question.
        QCOMPARE(boxes.texts(), QStringList{"Name cannot be more than 30 characters long!"});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(w.focused(), QString("cboObservationType"));
        QCOMPARE(observations().size(), 0);
        QCOMPARE(typeNames(), (QStringList{"Grass Height", "Weeds"}));
        QCOMPARE(w.types()->text(), type);
    }

    void typedTextIsNotAddedToTheListByTheBox()
    {
        ObservationWindow w;
        w.typeName("Rain");
        // Return in the box must not add the typed text to its list.
        QTest::keyClick(w.types(), Qt::Key_Return);
        QCOMPARE(w.types()->text(), QString("Rain"));
        QCOMPARE(shownEntries(w.types()), (QStringList{"Grass Height", "Weeds"}));
    }

    void listedInThePastureSummaryNewestFirst()
    {
        ObservationWindow w;
        SaveDBSetting("Setting", "StartDateSeason", QDate::currentDate().addDays(-10).toString("M/d/yyyy"));
        auto *picker = w.control<DateTimePicker>("DTPicker1");
        // Two hours... one hour apart, with an Ok queued for each of the two adds.
        const QDateTime earlier = QDateTime::currentDateTime().addDays(-2), later = earlier.addSecs(3600);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        picker->setDateTime(earlier);
        w.fill("Weeds", "", "first");
        w.add();
        picker->setDateTime(later);
        w.fill("Grass Height", "9", "second");
        w.add();
        QCOMPARE(boxes.texts(), (QStringList{"Observation Added!", "Observation Added!"}));

        w.p.f.press("Summary");
        w.p.click(0);
        auto *grid = w.p.window("frmSummary")->findChild<BoundGrid *>("SSGridObservations");
        // Column 1 holds the type, newest first. Grass Height was dated an hour later, so it
        // leads, and row 0's note is "second".
        QCOMPARE(drawnColumn(grid, 1), (QStringList{"Grass Height", "Weeds"}));
        QCOMPARE(shownText(grid, 0, 3), QString("second"));
    }
};

VERDANTA_TEST(Observations)
#include "tst_observations.moc"
