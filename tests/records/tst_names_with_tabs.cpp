/*
 * Checks that an animal type whose name holds tab characters is stored and shown exactly as
 * pasted, and that removing its one head leaves other types' batches alone. PastedType builds the
 * farm. It seeds the season start, then opens the animal types list from the menu. While that
 * dialog is modal, it pastes the name into the grid's bottom row. It then adds one head of the new
 * type to North through the Add window. Each test opens Summary or Remove, clicks the first
 * pasture and compares the grid's sorted type=count pairs and the database rows found by the
 * pasted name.
 */
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/BoundControls.h"
#include "platform/UnboundGrid.h"
#include "records/Batches.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "windowkit/ToolWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Pastes a text over a cell through its editor, as a farmer pastes two
// spreadsheet cells: a tab cannot be typed there, only pasted.
bool pasteInCell(QAbstractItemView *view, int row, int column, const QString &text)
{
    // The clipboard is set before the cell is clicked, so the Ctrl+V sent later pastes this text;
    // whatever the clipboard held before is overwritten.
    QGuiApplication::clipboard()->setText(text);
    if (!clickCell(view, row, column))
        return false;
    // F2 opens the cell's editor. The loop keeps the last visible QLineEdit among the view's
    // children and takes it as that editor. If none is visible, false is returned and the caller's
    // QVERIFY fails.
    QTest::keyClick(view, Qt::Key_F2);
    QLineEdit *editor = nullptr;
    for (QLineEdit *box : view->findChildren<QLineEdit *>())
        if (box->isVisible())
            editor = box;
    if (!editor)
        return false;
    // Ctrl+A selects the cell's current text so the paste replaces it instead of inserting into
    // it. Return then commits the edit.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

// A farm whose North holds 20 cows, with an animal type named as pasted
// through the animal types list, and one head of it added to North.
struct PastedType : TwoPastures
{
    QString name;
    // A member initialiser, so the 20 cows are in North before the constructor body adds the
    // pasted type. Dated two days back, the batch falls inside the season that the body starts ten
    // days back. The returned key is checked after a removal.
    qint64 cowBatch = batch(north, cows, 20, QDateTime::currentDateTime().addDays(-2));

    explicit PastedType(const QString &pasted) : name(pasted)
    {
        SaveDBSetting("Setting", "StartDateSeason", QDate::currentDate().addDays(-10).toString(Qt::ISODate));
        ModalBoxes boxes;
        // Runs when the modal animal types dialog opens from the menu trigger. It pastes the name
        // into the bottom row and types 1 in column 1. Clicking row 0 then leaves the edited row,
        // which stores it, and the dialog is closed.
        boxes.handle([this](QWidget *w) {
            auto *list = qobject_cast<QDialog *>(w);
            QVERIFY(list && list->objectName() == "frmAnimalTypes");
            auto *grid = list->findChild<BoundGrid *>("SSGrid1");
            const int row = grid->model()->rowCount() - 1;
            QVERIFY(pasteInCell(grid, row, 0, name));
            typeCell(grid, row, 1, "1");
            QVERIFY(clickCell(grid, 0, 0));
            list->close();
        });
        f.window()->findChild<QAction *>("mnuAnimalTypes")->trigger();
        // This fails if the menu opened no dialog and the handler never ran.
        QVERIFY(boxes.allAnswered());

        // Add is pressed with pasture 0 (North) clicked, and one head of the pasted type is
        // entered.
        f.press("Add");
        click(0);
        ToolWindow *add = window("frmAddAnimals");
        chooseEntry(add->findChild<QComboBox *>("cboAnimalType"), name);
        replaceText(add->findChild<QLineEdit *>("txtCount"), "1");
        QVERIFY(clickControl(add->findChild<QPushButton *>("cmdAdd")));
        // The summary and the removal count what came in before their moment,
        // to the second.
        QTest::qWait(1100);
    }

    qint64 pasted() const
    {
        // Matches the exact pasted name, so this finds the type only if it was stored with its
        // tabs intact.
        return DB.first("SELECT [Index] FROM tblAnimal_Type WHERE Name = ?", {name}).value("Index").toLongLong();
    }

    // The rows a grid draws: animal type and count.
    static QStringList counts(const UnboundGrid *grid)
    {
        QStringList rows;
        for (int row = 0; row < drawnRows(grid); ++row)
            rows << cellOf(grid, row, CountColumn::AnimalType) + "=" + cellOf(grid, row, CountColumn::Count);
        // Sorting makes the comparison independent of grid row order; each entry reads like
        // "Cow=20".
        rows.sort();
        return rows;
    }
};

} // namespace

class NamesWithTabs : public QObject
{
    Q_OBJECT
private slots:
    void nameIsKeptAndShownAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        // Two names: the first has two tabs, the second one. Each is fed to PastedType through the
        // name column.
        QTest::newRow("a name and two numbers") << "Ox\t9\t0";
        QTest::newRow("a name and a unit") << "Steer\t0.8";
    }

    void nameIsKeptAndShownAsTyped()
    {
        QFETCH(QString, name);
        PastedType p(name);
        // The movement row keyed by the pasted type must hold the single head added.
        QCOMPARE(DB.first("SELECT [Count] FROM tblMovement WHERE AnimalTypeIndex = ?", {p.pasted()}).value(0).toInt(), 1);

        p.f.press("Summary");
        p.click(0);
        const auto *summary = p.window("frmSummary")->findChild<UnboundGrid *>("SSGrid");
        // The summary must show the name with its tabs, next to the 20 cows added before.
        QCOMPARE(PastedType::counts(summary), (QStringList{"Cow=20", name + "=1"}));
    }

    void removalTakesOnlyTheChosenTypesBatches()
    {
        PastedType p("Ox\t9\t0");
        p.f.press("Remove");
        p.click(0);
        ToolWindow *removal = p.window("frmRemoveAnimals");
        auto *grid = removal->findChild<UnboundGrid *>("SSGrid");
        QCOMPARE(PastedType::counts(grid), (QStringList{"Cow=20", p.name + "=1"}));
        // The ox row is found by its drawn name, since the grid's order isn't fixed. Typing 1 in
        // Move asks to remove the single ox.
        const int oxRow = drawnColumn(grid, CountColumn::AnimalType).indexOf(p.name);
        typeCell(grid, oxRow, CountColumn::Move, "1");

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QVERIFY(clickControl(removal->findChild<QPushButton *>("cmdMove")));
        QCOMPARE(boxes.texts(), QStringList{"Animals removed successfully!"});
        // The cow batch keeps a null DateOut and its 20 head, while the ox batch gets a DateOut.
        // The redrawn grid then shows the ox at 0.
        QVERIFY(DB.first("SELECT DateOut FROM tblMovement WHERE [Index] = ?", {p.cowBatch}).isNull("DateOut"));
        QCOMPARE(DB.first("SELECT [Count] FROM tblMovement WHERE [Index] = ?", {p.cowBatch}).value(0).toInt(), 20);
        QVERIFY(!DB.first("SELECT DateOut FROM tblMovement WHERE AnimalTypeIndex = ?", {p.pasted()}).isNull("DateOut"));
        QCOMPARE(PastedType::counts(grid), (QStringList{"Cow=20", p.name + "=0"}));
    }
};

VERDANTA_TEST(NamesWithTabs)
#include "tst_names_with_tabs.moc"
