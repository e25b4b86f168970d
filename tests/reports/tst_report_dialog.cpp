#include "ReportsFixture.h"
#include "TestRegistry.h"

#include "reports/frmReport.h"
#include "startup/SettingsStore.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class ReportDialogTest : public QObject
{
    Q_OBJECT

private:
    static QComboBox *rangeType(QWidget *dialog) { return dialog->findChild<QComboBox *>("cboRangeType"); }
    static QDateEdit *picker(QWidget *dialog, int n)
    {
        return dialog->findChild<QDateEdit *>("DTPicker" + QString::number(n));
    }

private slots:
    void theRangeTypes_data()
    {
        QTest::addColumn<QString>("seasonStart");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        const QDate today = QDate::currentDate();
        QTest::newRow("season to date") << "4/1/2026" << 0 << QDate(2026, 4, 1) << today;
        QTest::newRow("last season") << "4/1/2026" << 1 << QDate(2025, 4, 1) << QDate(2026, 3, 31);
        QTest::newRow("last season across 29 February") << "3/1/2024" << 1 << QDate(2023, 3, 2) << QDate(2024, 2, 29);
        QTest::newRow("custom") << "4/1/2026" << 2 << today << today;
    }

    void theRangeTypes()
    {
        QFETCH(QString, seasonStart);
        QFETCH(int, choice);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        ReportsFolder folder;
        SaveDBSetting("Setting", "StartDateSeason", seasonStart);
        frmReport dialog(nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        QCOMPARE(rangeType(&dialog)->currentText(), QString("Season To Date"));
        rangeType(&dialog)->setCurrentIndex(choice);
        QCOMPARE(picker(&dialog, 1)->date(), start);
        QCOMPARE(picker(&dialog, 2)->date(), end);
    }

    void theControlsAtTheirPlaces()
    {
        ReportsFolder folder;
        frmReport dialog(nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(dialog.windowTitle(), QString("Run Report"));
        QCOMPARE(dialog.size(), QSize(242, 175));
        QCOMPARE(rangeType(&dialog)->geometry(), QRect(56, 56, 129, 21));
        QCOMPARE(picker(&dialog, 2)->geometry(), QRect(128, 104, 89, 20));
        QCOMPARE(dialog.findChild<QPushButton *>("cmdRun")->geometry(), QRect(136, 144, 81, 25));
        QStringList entries;
        for (int i = 0; i < rangeType(&dialog)->count(); ++i)
            entries << rangeType(&dialog)->itemText(i);
        QCOMPARE(entries, QStringList({"Season To Date", "Last Season", "Custom"}));
    }

    void aClickOnAPickerSwitchesToCustomAndKeepsThePickedDates()
    {
        ReportsFolder folder;
        SaveDBSetting("Setting", "StartDateSeason", "4/1/2026");
        frmReport dialog(nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        QTest::mouseClick(picker(&dialog, 1), Qt::LeftButton, {}, QPoint(25, 10));
        QCOMPARE(rangeType(&dialog)->currentText(), QString("Custom"));
        QCOMPARE(picker(&dialog, 2)->date(), QDate::currentDate());
        picker(&dialog, 1)->setDate(QDate(2026, 2, 3));
        QTest::mouseClick(picker(&dialog, 2), Qt::LeftButton, {}, QPoint(25, 10));
        picker(&dialog, 2)->setDate(QDate(2026, 5, 6));
        QCOMPARE(rangeType(&dialog)->currentText(), QString("Custom"));
        QCOMPARE(picker(&dialog, 1)->date(), QDate(2026, 2, 3));
        QCOMPARE(picker(&dialog, 2)->date(), QDate(2026, 5, 6));

        QTest::mouseClick(dialog.findChild<QPushButton *>("cmdRun"), Qt::LeftButton);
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
        QPointer<frmReport> dialog = new frmReport(nullptr);
        dialog->show();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
        QCOMPARE(ReportStartDate, QString());
        QCOMPARE(ReportEndDate, QString());
        QTRY_VERIFY(dialog.isNull());
    }
};

VERDANTA_TEST(ReportDialogTest)
#include "tst_report_dialog.moc"
