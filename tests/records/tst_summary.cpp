/*
 * Checks the summary window's five figures, its current-animal, observation and object-activity
 * grids, and the prompt for a missing or unreadable season start. The five figures are animal
 * units, stocking rate, AUMs season to date, AUMs left and projected out date. SummaryMap stores
 * West and East, four animal types with their unit factors and the Acre unit, then writes batches
 * dated in days from today. It then opens the main window and presses Summary, and a click on a
 * pasture label fills the window. Expected figures are worked out from those dates and factors and
 * compared as shown text, with dates in the locale's short form. SeasonDays calls SummaryFigures
 * directly, on fixed dates and without a window.
 */
#include "MainWindowFixture.h"
#include "DefaultLocale.h"
#include "OnScreen.h"
#include "ModalBoxes.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"
#include "records/SummaryFigures.h"
#include "records/frmSummary.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "platform/BoundControls.h"
#include "platform/UnboundGrid.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <optional>

namespace {

// The animal types of every fixture, with their animal-unit factors.
const QList<QPair<QString, double>> AnimalTypes = {
    {"Cow", 1.0}, {"Calf", 0.5}, {"Ewe", 0.2}, {"Heifer", 0.996}};

// A batch of a fixture, its dates in days from today.
struct Batch
{
    QString type;
    int count = 0;
    int dayIn = 0;
    QTime timeIn;
    // Set only for a batch that has left. add writes its DateOut at noon of that day and a null
    // otherwise.
    std::optional<int> dayOut;
};

// Gives that many days from today, at midnight unless a time is given.
QDateTime onDay(int days, QTime time = QTime(0, 0))
{
    return QDateTime(QDate::currentDate().addDays(days), time);
}

// The figures' whole-day arithmetic reads the date at the start of a click
// and again after its prompt; a test begun a few seconds before midnight waits
// for the new day, so that the day the test expects is the day shown.
void awayFromMidnight()
{
    // Counts the milliseconds left before the last millisecond of the day. Under five seconds, the
    // test sleeps past midnight with 200 ms to spare.
    const int left = QTime::currentTime().msecsTo(QTime(23, 59, 59, 999));
    if (left < 5000)
        QTest::qWait(left + 200);
}

QString shortDate(int daysFromToday)
{
    // The default locale's short date form, the form the window's projected out date is compared
    // in.
    return QLocale().toString(QDate::currentDate().addDays(daysFromToday), QLocale::ShortFormat);
}

// A map with two pastures, "West" and "East", and the animal types.
struct SummaryMap
{
    MainWindowFixture f;
    qint64 map = f.addMap("Home");
    // Hotspot 0 is West and hotspot 1 is East. click takes the same index.
    qint64 west = f.addHotspot(map, 0, "West", 300, 300, 1500, 1200);
    qint64 east = f.addHotspot(map, 1, "East", 1800, 300, 3000, 1200);
    QHash<QString, qint64> types;

    SummaryMap()
    {
        // Keeps each type's new index by name, so add can write AnimalTypeIndex.
        for (const auto &[name, unit] : AnimalTypes)
            types[name] = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {name, unit});
        // Acre gives the AUs/Acre caption the tests expect.
        SaveDBSetting("Setting", "Unit", "Acre");
    }

    void add(qint64 pasture, const Batch &b) const
    {
        // A type name that is not in the hash would give 0 from value().
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn", "DateOut"},
                  {pasture, types.value(b.type), b.count, toDbDateTime(onDay(b.dayIn, b.timeIn)),
                   b.dayOut ? QVariant(toDbDateTime(onDay(*b.dayOut, QTime(12, 0)))) : QVariant()});
    }

    void characteristics(qint64 pasture, const QVariant &size, const QVariant &capacity) const
    {
        // size and capacity may be null QVariants, which leaves those columns empty.
        DB.insert("tblPasture_Characteristics", {"PastureIndex", "Size", "Capacity_Season"}, {pasture, size, capacity});
    }

    static void seasonStarts(int daysFromToday)
    {
        // Stored as an ISO date string. seasonStartIsAskedFor writes other text into the same
        // setting directly.
        SaveDBSetting("Setting", "StartDateSeason", QDate::currentDate().addDays(daysFromToday).toString(Qt::ISODate));
    }

    frmSummary *open()
    {
        f.open();
        f.press("Summary");
        return window();
    }

    // Looks the summary up anew on each call, so a test can tell whether the window was replaced.
    static frmSummary *window() { return qobject_cast<frmSummary *>(frmMain::instance()->toolWindow("frmSummary")); }

    static void click(int boxIndex) { QTest::mouseClick(frmMain::instance()->label(boxIndex), Qt::LeftButton); }
};

QString text(QWidget *window, const char *label)
{
    return window->findChild<QLabel *>(label)->text();
}

// The five figures, in the order the window shows them.
QStringList figures(QWidget *window)
{
    return {text(window, "lblCurrentAnimalUnits"), text(window, "lblCurrentStockingRate"),
            text(window, "lblAUMsSeasonToDate"), text(window, "lblAUMsLeftForSeason"),
            text(window, "lblProjectedOutDate")};
}

// The rows a grid draws, each as its shown cells joined by tabs.
QStringList gridRows(const QTableView *grid)
{
    QStringList rows;
    const QAbstractItemModel *model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                cells << shownText(grid, r, c);
        // A row whose first shown cell is null is left out, so blank rows the grid draws do not
        // count.
        if (!shownText(grid, r, 0).isNull())
            rows << cells.join('\t');
    }
    return rows;
}

QStringList currentAnimals(QWidget *window)
{
    QStringList rows = gridRows(window->findChild<UnboundGrid *>("SSGrid"));
    // Sorted, so the comparison does not depend on the order in which the grid draws rows.
    rows.sort();
    return rows;
}

// Presses a menu item or a button of the main window as a screen reader does,
// through the accessible interface of the menu or the button bar that holds
// it: that reaches it also while a prompt is open. False when none has it.
bool pressAccessibly(QWidget *holder, const QString &name)
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(holder);
    // The action, found by object name, supplies the caption. The accessible child must match it
    // with or without its & marks.
    const QString text = frmMain::instance()->findChild<QAction *>(name)->text();
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface *item = list->child(i);
        if (item && item->actionInterface()
            && (item->text(QAccessible::Name) == QString(text).remove('&') || item->text(QAccessible::Name) == text)) {
            // The first matching child that has an action interface is pressed, and the search
            // ends there.
            item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
    }
    return false;
}

} // namespace

// Lets QList<Batch> serve as a column type in test data.
Q_DECLARE_METATYPE(QList<Batch>)

class PastureSummary : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so no test crosses midnight between its clicks.
    void init() { awayFromMidnight(); }

    // Season start ten days ago. Batches of West:
    //   3 cows, 20 days ago (before the season): 10 days, 3 AU
    //   2 cows, 4 days ago: 4 days, 2 AU
    //   4 calves (0.5) on the season start, later that day: 10 days, 2 AU
    //   10 ewes (0.2) today at midnight: 0 days, 2 AU
    //   5 ewes tomorrow: no AU, no days, but 1/30 AUM a day
    //   7 cows that have left: nowhere
    // AU 9.00; stocking rate 9 / 4.5 = 2.00;
    // T = 10/30 x 3 + 4/30 x 2 + 10/30 x 4 x 0.5 = 1.9333;
    // L = 10 - 1.9333 = 8.0667; P = 10 / 30; L / P = 24.2, out in 24 days.
    // The next pasture clicked while the summary's grid fills with the
    // first one's animals: the first is shown to its end, and then the next
    // with its own animals and figures only.
    void aPastureClickedWhileTheGridFillsShowsOnlyItsOwnAnimals()
    {
        ThreePastures farm;
        // A stored season start means the click asks nothing.
        SummaryMap::seasonStarts(-30);
        farm.f.press("Summary");
        frmSummary *w = SummaryMap::window();
        auto *grid = w->findChild<UnboundGrid *>("SSGrid");
        // next is built for pasture 1 with a condition that becomes true once North is shown with
        // at least one drawn row.
        const QueuedClick next(farm, 1, [&] { return text(w, "lblPasture") == "North" && drawnRows(grid) > 0; });
        farm.click(0);
        QTRY_COMPARE(text(w, "lblPasture"), QString("South"));
        QCOMPARE(text(w, "lblPastureIndex"), QString::number(farm.south));
        QCOMPARE(currentAnimals(w), QStringList({"Bull\t3", "Calf\t5", "Cow\t7"}));
        // South's units are 3 bulls at 1.5, 5 calves at 0.5 and 7 cows at 1.0, so 4.5 + 2.5 + 7 =
        // 14.00.
        QCOMPARE(text(w, "lblCurrentAnimalUnits"), QLocale().toString(3 * 1.5 + 5 * 0.5 + 7 * 1.0, 'f', 2));
    }

    void figuresOfAMixedPasture()
    {
        SummaryMap m;
        m.seasonStarts(-10);
        m.add(m.west, {"Cow", 3, -20, QTime(8, 0)});
        m.add(m.west, {"Cow", 2, -4, QTime(14, 30)});
        m.add(m.west, {"Calf", 4, -10, QTime(9, 0)});
        m.add(m.west, {"Ewe", 10, 0, QTime(0, 0)});
        m.add(m.west, {"Ewe", 5, 1, QTime(0, 0)});
        m.add(m.west, {"Cow", 7, -30, QTime(8, 0), -2});
        // East's 40 cows must not enter any of West's figures.
        m.add(m.east, {"Cow", 40, -20, QTime(8, 0)});
        m.characteristics(m.west, 4.5, 10);
        m.characteristics(m.east, 1, 100);
        frmSummary *w = m.open();

        ModalBoxes boxes;
        m.click(0);
        // The season start is stored, so the click shows no box.
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(text(w, "lblPasture"), QString("West"));
        QCOMPARE(text(w, "lblPastureIndex"), QString::number(m.west));
        // The batch that has left and tomorrow's ewes are not current, so the cows are 3 + 2 = 5.
        QCOMPARE(currentAnimals(w), (QStringList{"Calf\t4", "Cow\t5", "Ewe\t10"}));
        QCOMPARE(figures(w), (QStringList{"9.00", "2.00", "1.93", "8.07", shortDate(24)}));
        QCOMPARE(text(w, "lblUnit"), QString("AUs/Acre"));
        // Once the click is done, the summary is the active window and Busy is cleared.
        QTRY_COMPARE(QApplication::activeWindow(), w);
        QVERIFY(!Busy);
    }

    void edgeCases_data()
    {
        // Each row gives West's batches and whether a characteristics row exists, with its size
        // and capacity. It also gives the season start in days from today, the four numeric
        // figures, and the out date in days from today, or -1 for an empty date.
        QTest::addColumn<QList<Batch>>("batches");
        QTest::addColumn<bool>("hasCharacteristics");
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<QVariant>("capacity");
        QTest::addColumn<int>("seasonStart");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("outInDays");

        const QVariant none;
        // The heifer's 0.996 AU shows as 1.00, and the rate divides what is shown.
        QTest::newRow("0.996 AU on a size of 0.5") << QList<Batch>{{"Heifer", 1, -5, QTime(10, 0)}} << true << QVariant(0.5)
                                                  << none << -10 << QStringList{"1.00", "2.00", "0.17", "0.00"} << -1;
        // 30 cows on 10 units give a rate of 3. Over the 10 days since the start T = 10, so
        // capacity 5 leaves -5 and no date.
        QTest::newRow("capacity exceeded") << QList<Batch>{{"Cow", 30, -20, QTime(10, 0)}} << true << QVariant(10)
                                           << QVariant(5) << -10 << QStringList{"30.00", "3.00", "10.00", "-5.00"} << -1;
        // 30 cows use exactly 1 AUM a day.
        QTest::newRow("2.5 days left goes to 2") << QList<Batch>{{"Cow", 30, 0, QTime(0, 0)}} << true << none
                                                 << QVariant(2.5) << -10 << QStringList{"30.00", "0.00", "0.00", "2.50"}
                                                 << 2;
        QTest::newRow("3.5 days left goes to 4") << QList<Batch>{{"Cow", 30, 0, QTime(0, 0)}} << true << none
                                                 << QVariant(3.5) << -10 << QStringList{"30.00", "0.00", "0.00", "3.50"}
                                                 << 4;
        // With the start five days ahead no day counts yet. 3 cows on 3 units give a rate of 1,
        // and 12 AUM at 3/30 a day lasts 120 days.
        QTest::newRow("season start after today") << QList<Batch>{{"Cow", 3, -20, QTime(10, 0)}} << true << QVariant(3)
                                                  << QVariant(12) << 5 << QStringList{"3.00", "1.00", "0.00", "12.00"}
                                                  << 120;
        // Tomorrow's 5 ewes count in no figure, yet they use 5 x 0.2 / 30 = 1/30 AUM a day, so 1
        // AUM lasts 30 days.
        QTest::newRow("only a batch still to come") << QList<Batch>{{"Ewe", 5, 1, QTime(0, 0)}} << true << QVariant(1)
                                                    << QVariant(1) << -10 << QStringList{"0.00", "0.00", "0.00", "1.00"}
                                                    << 30;
        // A batch that has left counts nowhere. With no use a day there is no out date.
        QTest::newRow("no open batch") << QList<Batch>{{"Cow", 7, -30, QTime(8, 0), -2}} << true << QVariant(2)
                                       << QVariant(8) << -10 << QStringList{"0.00", "0.00", "0.00", "8.00"} << -1;
        // Without a characteristics row, rate and left are 0 and no date shows, yet T = 10/30 x 3
        // = 1.00 still counts.
        QTest::newRow("no characteristics row") << QList<Batch>{{"Cow", 3, -20, QTime(10, 0)}} << false << none << none
                                                << -10 << QStringList{"3.00", "0.00", "1.00", "0.00"} << -1;
        // With capacity null, left is 0 and no date shows. Size 2 still gives 3 / 2 = 1.50.
        QTest::newRow("capacity empty, size set") << QList<Batch>{{"Cow", 3, -20, QTime(10, 0)}} << true << QVariant(2)
                                                  << none << -10 << QStringList{"3.00", "1.50", "1.00", "0.00"} << -1;
        // A size of 0 gives a rate of 0. 3 cows over 2 days use 3 x 2 / 30 = 0.20, leaving 5.80 at
        // 0.1 a day, which is 58 days.
        QTest::newRow("size of 0") << QList<Batch>{{"Cow", 3, -2, QTime(10, 0)}} << true << QVariant(0) << QVariant(6)
                                   << -10 << QStringList{"3.00", "0.00", "0.20", "5.80"} << 58;
    }

    void edgeCases()
    {
        QFETCH(QList<Batch>, batches);
        QFETCH(bool, hasCharacteristics);
        QFETCH(QVariant, size);
        QFETCH(QVariant, capacity);
        QFETCH(int, seasonStart);
        QFETCH(QStringList, expected);
        QFETCH(int, outInDays);
        SummaryMap m;
        m.seasonStarts(seasonStart);
        for (const Batch &b : batches)
            m.add(m.west, b);
        if (hasCharacteristics)
            m.characteristics(m.west, size, capacity);
        frmSummary *w = m.open();
        m.click(0);
        // expected grows by the out date, an empty string when outInDays is negative.
        QCOMPARE(figures(w), expected << (outInDays < 0 ? QString() : shortDate(outInDays)));
    }

    // A second click replaces every figure and list of the first.
    void eachClickRecomputes()
    {
        SummaryMap m;
        m.seasonStarts(-10);
        m.add(m.west, {"Cow", 3, -20, QTime(8, 0)});
        m.characteristics(m.west, 3, 30);
        DB.insert("tblObservation", {"PastureIndex", "Date", "Type", "Value"},
                  {m.west, toDbDateTime(onDay(-1, QTime(9, 0))), "Grass height", 12});
        frmSummary *w = m.open();
        m.click(0);
        // 3 cows on 3 units give a rate of 1. T = 10/30 x 3 = 1, and 30 - 1 = 29 left at 0.1 a day
        // lasts 290 days.
        QCOMPARE(figures(w), (QStringList{"3.00", "1.00", "1.00", "29.00", shortDate(290)}));
        m.click(1);
        QCOMPARE(text(w, "lblPasture"), QString("East"));
        // East has no batches, no characteristics and no observations, so every figure and list
        // empties, West's observation included.
        QCOMPARE(currentAnimals(w), QStringList());
        QCOMPARE(figures(w), (QStringList{"0.00", "0.00", "0.00", "0.00", ""}));
        QCOMPARE(gridRows(w->findChild<BoundGrid *>("SSGridObservations")), QStringList());
    }

    void figuresInTheUsersNumberForm()
    {
        DefaultLocale conventions(QLocale(QLocale::German, QLocale::Germany));
        SummaryMap m;
        m.seasonStarts(-10);
        m.add(m.west, {"Cow", 1500, -20, QTime(8, 0)});
        m.characteristics(m.west, 1000, 2000);
        frmSummary *w = m.open();
        m.click(0);
        // 1500 AU on 1000: 1.50; T = 10/30 x 1500 = 500; 1500 left at 50 a day.
        QCOMPARE(figures(w), (QStringList{"1500,00", "1,50", "500,00", "1500,00", shortDate(30)}));
    }

    void seasonStartIsAskedFor_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("storedAfter");

        const QString first = "You do not yet have a season start date defined. Please input the start date for "
                              "your grazing season.";
        const QString again = "Invalid date. Please try again.";
        const QString refused = "Summary not calculated. Season start date required.";
        // Typed in a form of its own, so that "as typed" shows.
        const QString valid = QLocale::c().toString(QDate::currentDate().addDays(-10), "MMMM d, yyyy");
        // Each row gives the stored setting, the prompt's answers in order, the box texts
        // expected, and what the setting holds afterwards. A refusal keeps the old text.
        QTest::newRow("missing, then no date, then a date") << "" << QStringList{"next spring", valid}
                                                            << QStringList{first, again} << valid;
        QTest::newRow("stored text that is no date, then a date") << "soon" << QStringList{valid} << QStringList{first}
                                                                  << valid;
        QTest::newRow("missing, then cancelled") << "" << QStringList{"<cancel>"} << QStringList{first, refused} << "";
        QTest::newRow("no date, then an empty answer") << "soon" << QStringList{"13/45/2026", ""}
                                                       << QStringList{first, again, refused} << "soon";
    }

    void typedSeasonStartReadsInTheLocalesOrder_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("form");
        const QLocale german(QLocale::German, QLocale::Germany);
        // Each row gives a locale and a form to write the start date in. The year-first form must
        // read too.
        QTest::newRow("de_DE, as the program shows dates") << german << "dd.MM.yyyy";
        QTest::newRow("de_DE, short") << german << "d.M.yy";
        QTest::newRow("de_DE, year first") << german << "yyyy-MM-dd";
        QTest::newRow("en_US, month first") << QLocale(QLocale::English, QLocale::UnitedStates) << "M/d/yyyy";
    }

    void typedSeasonStartReadsInTheLocalesOrder()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, form);
        DefaultLocale conventions(locale);
        // The first of a month, so that day and month read the other way
        // round would give another date.
        const QDate today = QDate::currentDate();
        // The first of the month two months before this one.
        const QDate start = QDate(today.year(), today.month(), 1).addMonths(-2);
        const QString typed = start.toString(form);
        SummaryMap m;
        m.add(m.west, {"Cow", 30, -200, QTime(8, 0)});
        m.characteristics(m.west, 10, 4000);
        frmSummary *w = m.open();
        ModalBoxes boxes;
        // The one prompt is answered with the typed text.
        boxes.type(typed);
        m.click(0);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts().size(), 1);
        // 30 cows at 1 AU use 1 AUM a day, so T equals the days from the start to today, shown in
        // that locale.
        QCOMPARE(text(w, "lblAUMsSeasonToDate"), locale.toString(30.0 * start.daysTo(today) / 30, 'f', 2));
        // The setting keeps the text as typed, not a rewritten date.
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), typed);
    }

    void seasonStartIsAskedFor()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, texts);
        QFETCH(QString, storedAfter);
        SummaryMap m;
        // Writes the stored value as raw text, not through seasonStarts' ISO form.
        SaveDBSetting("Setting", "StartDateSeason", stored);
        m.add(m.west, {"Cow", 30, -20, QTime(8, 0)});
        m.characteristics(m.west, 10, 40);
        // An observation with no value. Its row shows only when the summary completes.
        DB.insert("tblObservation", {"PastureIndex", "Date", "Type"}, {m.west, toDbDateTime(onDay(-1)), "Weeds"});
        frmSummary *w = m.open();

        ModalBoxes boxes;
        QStringList titles;
        int shownDuringPrompts = 0;
        // One handler per answer, used in order. Each records the title, counts the prompts during
        // which the summary is visible, and rejects on <cancel> or when the box is not an input
        // dialog.
        for (const QString &answer : answers) {
            boxes.handle([&, answer](QWidget *box) {
                titles << box->windowTitle();
                shownDuringPrompts += w->isVisible() ? 1 : 0;
                auto *input = qobject_cast<QInputDialog *>(box);
                if (answer == "<cancel>" || !input) {
                    static_cast<QDialog *>(box)->reject();
                    return;
                }
                input->setTextValue(answer);
                input->accept();
            });
        }
        const bool refusedInTheEnd = texts.last().startsWith("Summary not calculated");
        // A final refusal message is answered with Ok once the handlers are used up.
        if (refusedInTheEnd)
            boxes.press(QMessageBox::Ok);
        m.click(0);

        QCOMPARE(boxes.texts(), texts);
        QCOMPARE(titles, QStringList(answers.size(), "Input Season Start Date"));
        // Each prompt opens with an empty default, and the summary stays hidden during all of
        // them.
        QCOMPARE(boxes.defaults(), QStringList(answers.size(), ""));
        QCOMPARE(shownDuringPrompts, 0);
        QCOMPARE(boxes.unexpected(), 0);
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), storedAfter);
        QVERIFY(w->isVisible());
        // What came before the question stays shown either way.
        QCOMPARE(text(w, "lblPasture"), QString("West"));
        // Animal units and rate, which come before the question, show in every row: 30 cows on 10
        // units give 30.00 and 3.00.
        QCOMPARE(figures(w).mid(0, 2), (QStringList{"30.00", "3.00"}));
        const int observations = gridRows(w->findChild<BoundGrid *>("SSGridObservations")).size();
        if (refusedInTheEnd) {
            QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
            // A refusal leaves the last three figures empty and loads no observation.
            QCOMPARE(figures(w).mid(2), (QStringList{"", "", ""}));
            QCOMPARE(observations, 0);
        } else {
            // From the typed start, ten days ago: T = 10, 30 left at 1 a day.
            QCOMPARE(figures(w).mid(2), (QStringList{"10.00", "30.00", shortDate(30)}));
            QCOMPARE(observations, 1);
        }
    }

    // While the season start is asked for, a screen reader chooses a menu
    // item that would close the tool windows: the item does nothing under
    // the prompt, and the answer completes the summary.
    void aMenuItemChosenUnderThePromptLeavesTheSummary_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::newRow("Setup Animal Types") << "mnuOptions" << "mnuAnimalTypes";
        QTest::newRow("Settings") << "mnuOptions" << "mnuSettings";
        QTest::newRow("Setup Objects") << "mnuOptions" << "mnuObjects";
        QTest::newRow("Help") << "mnuHelp" << "mnuFlashHelp";
    }

    void aMenuItemChosenUnderThePromptLeavesTheSummary()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        SummaryMap m;
        m.add(m.west, {"Cow", 30, -20, QTime(8, 0)});
        m.characteristics(m.west, 10, 40);
        frmSummary *w = m.open();
        const QString start = QDate::currentDate().addDays(-10).toString("M/d/yyyy");
        ModalBoxes boxes;
        bool pressed = false;
        boxes.handle([&](QWidget *box) {
            // The item is pressed from inside the prompt's handler, so it arrives while the prompt
            // is open. processEvents lets its effect happen before the answer.
            pressed = pressAccessibly(frmMain::instance()->findChild<QMenu *>(menu), item);
            QApplication::processEvents();
            auto *input = qobject_cast<QInputDialog *>(box);
            QVERIFY(input && input->isVisible());
            input->setTextValue(start);
            input->accept();
        });
        m.click(0);
        QVERIFY(pressed);
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(boxes.unexpected(), 0);
        // The same window is still the summary, and CurrentAction still reads Summary.
        QCOMPARE(m.window(), w);
        QVERIFY(w->isVisible());
        QCOMPARE(CurrentAction, QString("Summary"));
        // 30 cows on 10 units give 3.00. T = 10, and 40 - 10 = 30 left at 1 a day lasts 30 days.
        QCOMPARE(figures(w), (QStringList{"30.00", "3.00", "10.00", "30.00", shortDate(30)}));
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), start);
    }

    // The summary's own button released through the screen reader under the
    // prompt closes the window; the answer then touches no window that is
    // gone, and the date typed is kept.
    void theSummaryClosedUnderThePromptIsNotTouched()
    {
        SummaryMap m;
        m.add(m.west, {"Cow", 30, -20, QTime(8, 0)});
        // QPointer turns null when the window is destroyed, which the handler waits for.
        QPointer<frmSummary> w = m.open();
        const QString start = QDate::currentDate().addDays(-10).toString("M/d/yyyy");
        ModalBoxes boxes;
        bool pressed = false;
        boxes.handle([&](QWidget *box) {
            auto *bar = frmMain::instance()->findChild<QToolBar *>("Toolbar1");
            QAction *button = nullptr;
            // The Summary button is found by its action's data. The last match is used.
            for (QAction *action : bar->actions())
                if (action->data().toString() == "Summary")
                    button = action;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bar->widgetForAction(button));
            // pressed records whether the button offered an accessible press action at all.
            pressed = accessible && accessible->actionInterface();
            if (pressed)
                accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The handler waits until the window is gone before answering, so the answer arrives
            // after the close.
            QTRY_VERIFY(!w);
            auto *input = static_cast<QInputDialog *>(box);
            input->setTextValue(start);
            input->accept();
        });
        m.click(0);
        QVERIFY(pressed);
        QVERIFY(!w);
        QCOMPARE(boxes.texts().size(), 1);
        // With the summary closed CurrentAction reads NONE, and the typed date is still saved.
        QCOMPARE(CurrentAction, QString("NONE"));
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), start);
    }

    void listsNewestFirst()
    {
        SummaryMap m;
        m.seasonStarts(-10);
        auto observe = [](qint64 pasture, const QDateTime &when, const QString &type, const QVariant &value,
                          const QVariant &note) {
            DB.insert("tblObservation", {"PastureIndex", "Date", "Type", "Value", "Note"},
                      {pasture, toDbDateTime(when), type, value, note});
        };
        // b and c fall on the same day with b later, so newest first gives b, c, a.
        const QDateTime a = onDay(-30, QTime(9, 0)), b = onDay(-3, QTime(16, 45)), c = onDay(-3, QTime(7, 15));
        observe(m.west, a, "Grass height", 12.5, QVariant());
        observe(m.west, b, "Weeds", QVariant(), "Dock by the <b>gate</b>");
        observe(m.west, c, "Grass height", 8, "Ewe's corner");
        // East's entries must not appear in West's grids.
        observe(m.east, b, "Weeds", 1, "East only");

        const qint64 trough = DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                                        {m.west, "Water", "Trough", "North", toDbDateTime(onDay(-100))});
        const qint64 fence = DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                                       {m.west, "Fence", "O'Brien's line", "South", toDbDateTime(onDay(-100))});
        const qint64 gate = DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                                      {m.east, "Gate", "East gate", "West", toDbDateTime(onDay(-100))});
        auto act = [](qint64 object, const QDateTime &when, const QString &note) {
            DB.insert("tblObject_Activities", {"ObjectIndex", "Date", "Note"}, {object, toDbDateTime(when), note});
        };
        act(trough, a, "Cleaned");
        act(fence, b, "Mended; wire & posts");
        act(trough, c, "Float replaced");
        act(gate, b, "Oiled");
        // An activity of object 9999, which has no object row, must not appear either.
        act(9999, b, "Object gone");

        frmSummary *w = m.open();
        m.click(0);
        // A null value or note shows as an empty cell, which gives the doubled tab.
        QCOMPARE(gridRows(w->findChild<BoundGrid *>("SSGridObservations")),
                 (QStringList{toDbDateTime(b) + "\tWeeds\t\tDock by the <b>gate</b>",
                              toDbDateTime(c) + "\tGrass height\t8\tEwe's corner",
                              toDbDateTime(a) + "\tGrass height\t12.5\t"}));
        QCOMPARE(gridRows(w->findChild<BoundGrid *>("SSGridObjectActivities")),
                 (QStringList{toDbDateTime(b) + "\tFence\tO'Brien's line\tMended; wire & posts",
                              toDbDateTime(c) + "\tWater\tTrough\tFloat replaced",
                              toDbDateTime(a) + "\tWater\tTrough\tCleaned"}));
    }

    // The caption is read from the setting on activation. A changed setting shows once the window
    // is activated again.
    void unitCaptionOnActivation()
    {
        SummaryMap m;
        SaveDBSetting("Setting", "Unit", "Hect");
        frmSummary *w = m.open();
        QTRY_COMPARE(QApplication::activeWindow(), w);
        QCOMPARE(text(w, "lblUnit"), QString("AUs/Hect"));

        SaveDBSetting("Setting", "Unit", "Acre");
        frmMain::instance()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), frmMain::instance());
        w->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), w);
        QCOMPARE(text(w, "lblUnit"), QString("AUs/Acre"));
    }

    // Only the exact words Independent and Linking let the click fill the window. Lowercase and
    // empty do nothing.
    void modeDecidesWhetherItRuns_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Independent") << "Independent" << "West";
        QTest::newRow("Linking") << "Linking" << "West";
        QTest::newRow("another word") << "linking" << "";
        QTest::newRow("none") << "" << "";
    }

    void modeDecidesWhetherItRuns()
    {
        QFETCH(QString, mode);
        QFETCH(QString, shown);
        SummaryMap m;
        m.seasonStarts(-10);
        m.add(m.west, {"Cow", 3, -20, QTime(8, 0)});
        frmSummary *w = m.open();
        AppMode = mode;
        m.click(0);
        QCOMPARE(text(w, "lblPasture"), shown);
        QCOMPARE(text(w, "lblCurrentAnimalUnits"), shown.isEmpty() ? QString() : QString("3.00"));
    }

    // The map on screen no longer matches the database: the click reports it,
    // and the window shows no pasture.
    void missingPastureEndsTheSummary()
    {
        SummaryMap m;
        m.seasonStarts(-10);
        frmSummary *w = m.open();
        DB.execute("DELETE FROM tblPasture WHERE [Index] = ?", {m.west});
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        m.click(0);
        // The message is compared word for word, with its bracketed code.
        QCOMPARE(boxes.texts(), QStringList{"No current record. [3021] in lbl1_Click()."});
        QCOMPARE(text(w, "lblPasture"), QString());
        QCOMPARE(text(w, "lblPastureIndex"), QString());
        // The error leaves all five figures empty and Busy cleared.
        QCOMPARE(figures(w), QStringList(5, ""));
        QVERIFY(!Busy);
    }
};
VERDANTA_TEST(PastureSummary)

// The whole-day count of the AUMs season to date, on fixed dates: 30 head of
// a type of one animal unit use 1 AUM a day, so the AUMs are the days.
class SeasonDays : public QObject
{
    Q_OBJECT
private slots:
    void daysFromTheLaterOfDateInAndSeasonStart_data()
    {
        QTest::addColumn<QDateTime>("dateIn");
        QTest::addColumn<QDate>("seasonStart");
        QTest::addColumn<double>("aums");
        // aumsSeasonToDate is measured on a fixed today 14 days after this start.
        const QDate start(2026, 6, 1);
        // An entry before the start counts from the start, giving 14 days.
        QTest::newRow("before the season start") << QDateTime(QDate(2026, 5, 20), QTime(10, 0)) << start << 14.0;
        // A later hour on the start day still counts the whole day.
        QTest::newRow("on the season start, later that day") << QDateTime(start, QTime(18, 30)) << start << 14.0;
        // An entry 9 days after the start leaves 5 days to today.
        QTest::newRow("after the season start") << QDateTime(QDate(2026, 6, 10), QTime(6, 0)) << start << 5.0;
        // One second before today counts a full day. Entry at any hour of today or later counts 0.
        QTest::newRow("late yesterday") << QDateTime(QDate(2026, 6, 14), QTime(23, 59, 59)) << start << 1.0;
        QTest::newRow("today at midnight") << QDateTime(QDate(2026, 6, 15), QTime(0, 0)) << start << 0.0;
        QTest::newRow("later today") << QDateTime(QDate(2026, 6, 15), QTime(23, 0)) << start << 0.0;
        QTest::newRow("after today") << QDateTime(QDate(2026, 6, 20), QTime(8, 0)) << start << 0.0;
        // A start after today gives 0 even when the entry is earlier.
        QTest::newRow("season start after today") << QDateTime(QDate(2026, 5, 1), QTime(8, 0)) << QDate(2026, 7, 1)
                                                  << 0.0;
        // The entry is later than the start, so days run from the entry across one 30-day and one
        // 31-day month: 30 + 31 + 15 = 76.
        QTest::newRow("over months of 30 and 31 days") << QDateTime(QDate(2026, 3, 31), QTime(8, 0))
                                                       << QDate(2026, 1, 1) << 76.0;
    }

    void daysFromTheLaterOfDateInAndSeasonStart()
    {
        QFETCH(QDateTime, dateIn);
        QFETCH(QDate, seasonStart);
        QFETCH(double, aums);
        TestFolder folder;
        // The figures read the tables directly, with no map or window.
        const qint64 cow = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                  {1, cow, 30, toDbDateTime(dateIn)});
        // A closed batch and one of another pasture count nowhere.
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn", "DateOut"},
                  {1, cow, 300, toDbDateTime(dateIn.addDays(-40)), toDbDateTime(dateIn)});
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                  {2, cow, 300, toDbDateTime(dateIn.addDays(-40))});
        // The pasture and today are fixed, so the result depends only on the dates of the row.
        const double toDate = SummaryFigures::aumsSeasonToDate(DB, 1, seasonStart, QDate(2026, 6, 15));
        // Both sides go through format, so only the shown digits must agree.
        QCOMPARE(SummaryFigures::format(toDate), SummaryFigures::format(aums));
        // 30 cows at 1 AU use 1 AUM a day. The closed batch and the other pasture's 300 add
        // nothing.
        QCOMPARE(SummaryFigures::aumsPerDay(DB, 1), 1.0);
    }
};
VERDANTA_TEST(SeasonDays)

#include "tst_summary.moc"
