/*
 * Tests the frmReport dialog that picks a report's date range. Its range-type list fills the two
 * date pickers from the saved season start, and handling either picker switches the type to
 * Custom. Run stores the dates in ReportStartDate and ReportEndDate, while Cancel empties them.
 * ShownDialog saves the season start before building the dialog, whose pickers start from it. It
 * then shows the dialog and waits until it is active so that clicks and keys reach it.
 */
#include "OnScreen.h"
#include "ReportsFixture.h"
#include "TestRegistry.h"

#include "reports/frmReport.h"
#include "startup/SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The dialog shown, active, over a season that starts on that date.
struct ShownDialog
{
    // Declared before the dialog, the folder is built first and, by reverse member order,
    // destroyed after the dialog.
    ReportsFolder folder;
    std::unique_ptr<frmReport> dialog;

    explicit ShownDialog(const QString &seasonStart)
    {
        SaveDBSetting("Setting", "StartDateSeason", seasonStart);
        dialog = std::make_unique<frmReport>(nullptr);
        // Turning off delete-on-close keeps the unique_ptr the only owner when Run closes the
        // dialog. Otherwise the dialog would delete itself and the pointer would be deleted twice.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->show();
        // A dialog that is not active would not take the test's clicks and keys, so the run stops.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qFatal("the report dialog did not become active");
    }
};

} // namespace

class ReportDialogTest : public QObject
{
    Q_OBJECT

private:
    // The controls are found by object name, so a renamed control yields a null pointer here.
    static QComboBox *rangeType(QWidget *dialog) { return dialog->findChild<QComboBox *>("cboRangeType"); }
    static QDateEdit *picker(QWidget *dialog, int n)
    {
        return dialog->findChild<QDateEdit *>("DTPicker" + QString::number(n));
    }
    // Where a picker draws its date text, and its calendar button.
    static QPoint dateText(QDateEdit *picker) { return QPoint(10, picker->height() / 2); }
    // Mid-height, 5 pixels in from the right edge, lands on the drop-down calendar button.
    // dateText, 10 pixels in from the left, lands on the date text.
    static QPoint calendarButton(QDateEdit *picker) { return QPoint(picker->width() - 5, picker->height() / 2); }

private slots:
    void theRangeTypes_data()
    {
        QTest::addColumn<QString>("seasonStart");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        const QDate today = QDate::currentDate();
        QTest::newRow("season to date") << "4/1/2026" << 0 << QDate(2026, 4, 1) << today;
        // With a season start of 4/1/2026, last season runs from 4/1/2025 to the day before the
        // start.
        QTest::newRow("last season") << "4/1/2026" << 1 << QDate(2025, 4, 1) << QDate(2026, 3, 31);
        // The end is 2/29/2024, the day before 3/1/2024. The expected start is 364 days before
        // that end, 3/2/2023, the same span as the row above.
        QTest::newRow("last season across 29 February") << "3/1/2024" << 1 << QDate(2023, 3, 2) << QDate(2024, 2, 29);
        QTest::newRow("custom") << "4/1/2026" << 2 << today << today;
    }

    void theRangeTypes()
    {
        QFETCH(QString, seasonStart);
        QFETCH(int, choice);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        ShownDialog shown(seasonStart);
        frmReport &dialog = *shown.dialog;
        // Every dialog opens on Season To Date, whatever the saved start.
        QCOMPARE(rangeType(&dialog)->currentText(), QString("Season To Date"));
        pickEntry(rangeType(&dialog), rangeType(&dialog)->itemText(choice));
        QCOMPARE(rangeType(&dialog)->currentIndex(), choice);
        QCOMPARE(picker(&dialog, 1)->text(), start.toString("M/d/yyyy"));
        QCOMPARE(picker(&dialog, 2)->text(), end.toString("M/d/yyyy"));
    }

    void theControlsAtTheirPlaces()
    {
        ReportsFolder folder;
        frmReport dialog(nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(dialog.windowTitle(), QString("Run Report"));
        // The dialog's size and the controls' places are checked exactly, in pixels.
        QCOMPARE(dialog.size(), QSize(242, 175));
        QCOMPARE(rangeType(&dialog)->geometry(), QRect(56, 56, 129, 21));
        QCOMPARE(picker(&dialog, 2)->geometry(), QRect(128, 104, 89, 20));
        QCOMPARE(dialog.findChild<QPushButton *>("cmdRun")->geometry(), QRect(136, 144, 81, 25));
        QStringList entries;
        for (int i = 0; i < rangeType(&dialog)->count(); ++i)
            entries << rangeType(&dialog)->itemText(i);
        QCOMPARE(entries, QStringList({"Season To Date", "Last Season", "Custom"}));
    }

    void handlingAPickerSwitchesToCustom_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("how");
        QTest::newRow("a click on the start's date text") << 1 << "text";
        QTest::newRow("a click on the end's date text") << 2 << "text";
        QTest::newRow("a click on the start's calendar button") << 1 << "button";
        // Tabbing in selects the first section of the end picker, its month, so typing 1 replaces
        // the month.
        QTest::newRow("a key in the end, tabbed into") << 2 << "key";
    }

    void handlingAPickerSwitchesToCustom()
    {
        QFETCH(int, n);
        QFETCH(QString, how);
        ShownDialog shown("4/1/2026");
        frmReport &dialog = *shown.dialog;
        pickEntry(rangeType(&dialog), "Last Season");
        QDateEdit *handled = picker(&dialog, n);
        if (how == "text") {
            clickAt(handled, dateText(handled));
        } else if (how == "button") {
            clickAt(handled, calendarButton(handled));
            // The calendar pops up asynchronously, so the test waits for it and closes it so it
            // does not hold the input.
            QTRY_VERIFY(QApplication::activePopupWidget());
            QApplication::activePopupWidget()->close();
        } else {
            handled->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        }
        QCOMPARE(rangeType(&dialog)->currentText(), QString("Custom"));
        // A click sets the picker to today to pick from; a key typed over the
        // month of the end, 3/31/2026, keeps the start and changes the end as typed.
        const QDate today = QDate::currentDate();
        // The key row came from Last Season, so the start stays 4/1/2025 and the end's month
        // becomes 1.
        QCOMPARE(picker(&dialog, 1)->text(), how == "key" ? QString("4/1/2025") : today.toString("M/d/yyyy"));
        QCOMPARE(handled->text(), how == "key" ? QString("1/31/2026") : today.toString("M/d/yyyy"));
    }

    void theTypedCustomDatesAreRun()
    {
        ShownDialog shown("4/1/2026");
        frmReport &dialog = *shown.dialog;
        // Typing dates alone, without touching the list, must switch it to Custom.
        typeDate(picker(&dialog, 1), QDate(2026, 2, 3));
        typeDate(picker(&dialog, 2), QDate(2026, 5, 6));
        QCOMPARE(rangeType(&dialog)->currentText(), QString("Custom"));
        QCOMPARE(picker(&dialog, 1)->date(), QDate(2026, 2, 3));
        QCOMPARE(picker(&dialog, 2)->date(), QDate(2026, 5, 6));

        QTest::mouseClick(dialog.findChild<QPushButton *>("cmdRun"), Qt::LeftButton);
        // Run stores the dates as M/d/yyyy text and hides the dialog without deleting it.
        QCOMPARE(ReportStartDate, QString("2/3/2026"));
        QCOMPARE(ReportEndDate, QString("5/6/2026"));
        QVERIFY(!dialog.isVisible());
    }

    void keysInTheRangeListChangeNothing()
    {
        ReportsFolder folder;
        frmReport dialog(nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        rangeType(&dialog)->setFocus();
        QVERIFY(usable(rangeType(&dialog)));
        // Neither navigation keys nor typed letters may change the choice; only picking an entry
        // does.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_C, Qt::Key_L, Qt::Key_PageDown})
            QTest::keyClick(rangeType(&dialog), key);
        QTest::keyClicks(rangeType(&dialog), "Custom");
        QCOMPARE(rangeType(&dialog)->currentText(), QString("Season To Date"));
    }

    void cancelEmptiesBothDates()
    {
        ReportsFolder folder;
        SaveDBSetting("Setting", "StartDateSeason", "4/1/2026");
        ReportStartDate = "1/1/2026";
        ReportEndDate = "1/2/2026";
        // This dialog keeps its default delete-on-close, so the QPointer turns null once Cancel
        // closes it.
        QPointer<frmReport> dialog = new frmReport(nullptr);
        dialog->show();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
        QCOMPARE(ReportStartDate, QString());
        QCOMPARE(ReportEndDate, QString());
        // The deletion is deferred, so the test waits for it.
        QTRY_VERIFY(dialog.isNull());
    }
};

VERDANTA_TEST(ReportDialogTest)
#include "tst_report_dialog.moc"
