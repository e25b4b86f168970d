/*
 * Tests the add animals tool window: how it starts out, that a good count is stored as one open
 * movement with the chosen pasture, type and time, the order and wording of each refusal, and what
 * stays or is emptied between batches. AddWindow builds a one-pasture map with two types, opens
 * the window with the Add button and, by default, clicks the pasture. Its add() drives the type
 * list, the count box and the Add button. Each test queues its answers on ModalBoxes before
 * acting, then compares the texts and icons it recorded with the database and the controls.
 */
#include "OnScreen.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"
#include "platform/BoundControls.h"
#include "platform/DateTimePicker.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A map with one pasture, the add window open and the pasture clicked.
struct AddWindow
{
    // Initializers run in this order, so the map, the hotspot and both types exist before the
    // constructor body opens the window.
    MainWindowFixture f;
    qint64 map = f.addMap("Home");
    qint64 pasture = f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
    qint64 cows = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
    qint64 calves = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Calf", 0.5});
    // Stays null until the constructor looks up the window after pressing Add.
    ToolWindow *window = nullptr;

    // Passing false leaves the pasture unchosen, for tests that check the empty state or click the
    // label themselves.
    explicit AddWindow(bool click = true)
    {
        f.open();
        f.press("Add");
        window = f.window()->toolWindow("frmAddAnimals");
        if (click)
            QTest::mouseClick(f.window()->label(0), Qt::LeftButton);
    }

    template <typename T>
    T *control(const char *name) const { return window->findChild<T *>(name); }

    // Picks a type from the open list, as the farmer does.
    void chooseType(const QString &name) const
    {
        auto *types = control<BoundCombo>("cboAnimalType");
        types->showPopup();
        QAbstractItemView *list = types->view();
        // Sets the popup's current row to the named type and commits it with Return, so the combo
        // takes it as a pick rather than as typed text.
        list->setCurrentIndex(list->model()->index(types->findText(name), 0));
        QTest::keyClick(list, Qt::Key_Return);
    }

    void add(const QString &type, const QString &count) const
    {
        // An empty type leaves the list alone, so whatever the window already shows is used; after
        // a successful add that is nothing.
        if (!type.isEmpty())
            chooseType(type);
        auto *box = control<QLineEdit>("txtCount");
        // Select-all and Delete clear the earlier count, so the new keys replace it instead of
        // being appended.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, count);
        // On failure this returns only from add(); the calling test goes on to its later checks.
        QVERIFY2(clickControl(control<QPushButton>("cmdAdd")), "cmdAdd");
    }
};

} // namespace

class AddAnimals : public QObject
{
    Q_OBJECT
private slots:
    void opensEmpty()
    {
        AddWindow w(false);
        QVERIFY(!w.control<QPushButton>("cmdAdd")->isEnabled());
        QCOMPARE(w.control<QPushButton>("cmdAdd")->text(), QString("Add Animals"));
        // Two entries with Calf first even though Cow was inserted first, so the list is not in
        // insertion order.
        QCOMPARE(w.control<BoundCombo>("cboAnimalType")->count(), 2);
        QCOMPARE(w.control<BoundCombo>("cboAnimalType")->itemText(0), QString("Calf"));
        QCOMPARE(w.control<BoundCombo>("cboAnimalType")->text(), QString());
        // The picker starts within a minute of the current time.
        QVERIFY(qAbs(w.control<DateTimePicker>("DTPicker1")->dateTime().secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(w.control<DateTimePicker>("DTPicker1")->displayFormat(), QString("MM/dd/yyyy hh:mm AP"));
    }

    // The limit of 1,000,000 itself, zero and a negative count are all accepted as typed.
    void recordsTheBatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("the most there may be") << "1000000" << qint64(1000000);
        QTest::newRow("none") << "0" << qint64(0);
        QTest::newRow("below none") << "-5" << qint64(-5);
    }

    void recordsTheBatch()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        AddWindow w;
        // Seconds are set on purpose: they must reach DateIn even though the picker's format shows
        // none.
        const QDateTime in(QDate(2026, 4, 2), QTime(9, 15, 42));
        w.control<DateTimePicker>("DTPicker1")->setDateTime(in);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w.add("Cow", typed);
        QCOMPARE(boxes.texts(), QStringList{"Animals Added Successfully!"});
        const Rows rows = DB.query("SELECT * FROM tblMovement");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("PastureIndex").toLongLong(), w.pasture);
        QCOMPARE(rows[0].value("AnimalTypeIndex").toLongLong(), w.cows);
        QCOMPARE(rows[0].value("Count").toLongLong(), stored);
        // Stored as yyyy-MM-dd hh:mm:ss, keeping the 42 seconds.
        QCOMPARE(rows[0].value("DateIn").toString(), QString("2026-04-02 09:15:42"));
        QVERIFY(rows[0].isNull("DateOut"));
        // The pasture and the date stay for the next batch; type and count are emptied.
        QCOMPARE(w.control<QLabel>("lblPasture")->text(), QString("North"));
        QCOMPARE(w.control<DateTimePicker>("DTPicker1")->dateTime(), in);
        QCOMPARE(w.control<BoundCombo>("cboAnimalType")->text(), QString());
        QCOMPARE(w.control<QLineEdit>("txtCount")->text(), QString());
    }

    // Rows follow the order of the checks: type before count. Missing input gets an Information
    // icon. Text, fractions, inf, nan and -3000000000, which is below the 32-bit signed minimum of
    // -2147483648, get the valid-number warning. Whole numbers over 1,000,000, including 1e30, get
    // the limit message. Focus always goes to the control at fault.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no type") << "" << "5" << "Please choose an animal type." << int(QMessageBox::Information)
                                 << "cboAnimalType";
        QTest::newRow("no count") << "Cow" << "" << "Please enter the number of animals you are adding."
                                  << int(QMessageBox::Information) << "txtCount";
        QTest::newRow("letters") << "Cow" << "ten" << "Count must be a valid number!" << int(QMessageBox::Warning)
                                 << "txtCount";
        QTest::newRow("a fraction") << "Cow" << "2.5" << "Count must be a valid number!" << int(QMessageBox::Warning)
                                    << "txtCount";
        QTest::newRow("infinity") << "Cow" << "inf" << "Count must be a valid number!" << int(QMessageBox::Warning)
                                  << "txtCount";
        QTest::newRow("not a number") << "Cow" << "nan" << "Count must be a valid number!"
                                      << int(QMessageBox::Warning) << "txtCount";
        QTest::newRow("beyond what the field holds")
            << "Cow" << "-3000000000" << "Count must be a valid number!" << int(QMessageBox::Warning) << "txtCount";
        QTest::newRow("one too many") << "Cow" << "1000001" << "Count cannot be greater than 1,000,000."
                                      << int(QMessageBox::Warning) << "txtCount";
        QTest::newRow("far too many") << "Cow" << "1e30" << "Count cannot be greater than 1,000,000."
                                      << int(QMessageBox::Warning) << "txtCount";
    }

    void checksInOrder()
    {
        QFETCH(QString, type);
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, focus);
        AddWindow w;
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w.add(type, count);
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Icon(icon)});
        QCOMPARE(DB.query("SELECT * FROM tblMovement").size(), 0);
        // A refused count stays in the box as typed, so the farmer can correct it.
        QCOMPARE(w.control<QLineEdit>("txtCount")->text(), count);
        // An empty name stands for no focused widget, so a missing focus fails against the
        // expected name.
        QCOMPARE(w.window->focusWidget() ? w.window->focusWidget()->objectName() : QString(), focus);
    }

    void pastureWithoutAKeyIsRefused()
    {
        AddWindow w(false);
        // The pasture row is removed after the map is drawn, so the label can still be clicked but
        // has no key behind it.
        DB.execute("DELETE FROM tblPasture");
        ModalBoxes boxes;
        // Two answers are queued; only the last message, the one from the add, is checked.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        QTest::mouseClick(w.f.window()->label(0), Qt::LeftButton);
        w.add("Cow", "5");
        QCOMPARE(boxes.texts().last(), QString("Please choose a pasture on the map."));
        QCOMPARE(DB.query("SELECT * FROM tblMovement").size(), 0);
    }

    void secondAddNeedsAType()
    {
        AddWindow w;
        ModalBoxes boxes;
        // One Ok for each of the three messages: two successes, then the refusal.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok).press(QMessageBox::Ok);
        w.add("Calf", "3");
        w.add("Cow", "4");
        // The type was emptied after the Cow batch, so an empty type here meets the no-type check,
        // and only two rows are stored.
        w.add("", "5");
        QCOMPARE(boxes.texts(), (QStringList{"Animals Added Successfully!", "Animals Added Successfully!",
                                             "Please choose an animal type."}));
        QCOMPARE(DB.query("SELECT * FROM tblMovement WHERE PastureIndex = ?", {w.pasture}).size(), 2);
    }

    void typingInTheTypeListChangesNothing()
    {
        AddWindow w;
        auto *types = w.control<BoundCombo>("cboAnimalType");
        // Keys typed into the list choose nothing: its text stays empty, and only a pick from the
        // popup sets a type.
        QTest::keyClicks(types, "Cow");
        QCOMPARE(types->text(), QString());
    }
};

VERDANTA_TEST(AddAnimals)
#include "tst_add_animals.moc"
