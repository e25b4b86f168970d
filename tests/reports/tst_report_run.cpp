#include "DefaultLocale.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "ReportsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "reports/ReportEngine.h"
#include "reports/ReportRun.h"
#include "reports/frmReport.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

void runFromMenu(MainWindowFixture &f, const QString &item)
{
    f.window()->findChild<QAction *>(item)->trigger();
    QApplication::processEvents();
}

void pressRun(QWidget *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>("cmdRun"), Qt::LeftButton);
}

QList<frmReportView *> reportWindows()
{
    QList<frmReportView *> views;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<frmReportView *>(w); view && view->isVisible())
            views << view;
    return views;
}

QString pdfText(frmReportView *view, const QString &path)
{
    view->saveAsPdf(path);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

class ReportRunTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        for (frmReportView *view : reportWindows())
            delete view;
    }

    void withNoDateAndNoMapTheDateIsAskedAndSavedFirst()
    {
        MainWindowFixture f;
        installReportFiles(f);
        f.addMap("North Range");
        f.open();
        f.window()->mapChooser()->setCurrentIndex(-1);
        ModalBoxes boxes;
        boxes.type("someday").type("4/1/2026").press(QMessageBox::Ok);
        runFromMenu(f, "mnuReportSummary");
        QCOMPARE(boxes.texts(), QStringList({"You do not yet have a season start date defined. Please input the start "
                                             "date for your grazing season.",
                                             "Invalid date. Please try again.",
                                             "You must choose a map before running reports!"}));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>({QMessageBox::Warning}));
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), QString("4/1/2026"));
        QVERIFY(!QFile::exists(f.file("report.mdb")));
    }

    void theSeasonStartTypedDayFirstStartsTheSeasonToDate()
    {
        DefaultLocale conventions(QLocale(QLocale::German, QLocale::Germany));
        MainWindowFixture f;
        installReportFiles(f);
        f.addMap("North Range");
        f.open();
        QDate from;
        ModalBoxes boxes;
        boxes.type("01.03.2026").handle([&](QWidget *dialog) {
            from = dialog->findChild<QDateEdit *>("DTPicker1")->date();
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
        });
        runFromMenu(f, "mnuReportSummary");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), QString("01.03.2026"));
        QCOMPARE(from, QDate(2026, 3, 1));
    }

    void anEmptyAnswerEndsTheOperation()
    {
        MainWindowFixture f;
        installReportFiles(f);
        f.addMap("North Range");
        f.open();
        ModalBoxes boxes;
        boxes.cancel().press(QMessageBox::Ok);
        runFromMenu(f, "mnuPastureComparison");
        QCOMPARE(boxes.last(), QString("Report cannot be generated. Season start date required."));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>({QMessageBox::Information}));
        QVERIFY(reportWindows().isEmpty());
    }

    void theSummaryPrintsTitleRangePasturesAndFigures()
    {
        MainWindowFixture f;
        installReportFiles(f);
        SaveDBSetting("Setting", "StartDateSeason", "3/1/2026");
        const qint64 map = f.addMap("North Range");
        const qint64 creek = f.addHotspot(map, 0, "Creek", 0, 0, 900, 900);
        f.addHotspot(map, 1, "<i>N&S</i>", 900, 0, 1800, 900);
        const qint64 cow = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        DB.insert("tblPasture_Characteristics", {"PastureIndex", "Size", "Capacity_Season"}, {creek, 40, 30});
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                  {creek, cow, 10, "2026-02-15 09:00:00"});
        DB.insert("tblObservation", {"PastureIndex", "Date", "Type", "Note"},
                  {creek, "2026-03-10 07:00:00", "Grass height", "Süße O'Brien \"tall\""});
        f.open();
        f.chooseMap(0);

        for (int run = 0; run < 2; ++run) {
            ModalBoxes boxes;
            boxes.handle([](QWidget *dialog) {
                typeDate(dialog->findChild<QDateEdit *>("DTPicker1"), QDate(2026, 3, 1));
                typeDate(dialog->findChild<QDateEdit *>("DTPicker2"), QDate(2026, 3, 31));
                pressRun(dialog);
            });
            runFromMenu(f, "mnuReportSummary");
            QCOMPARE(boxes.texts().join(" / "), QString("Run Report"));
            QVERIFY(CRPathsSet);
        }
        QVERIFY(QFile(f.file("tmp.rpt")).exists());
        const QList<frmReportView *> views = reportWindows();
        QCOMPARE(views.size(), 2);
        QCOMPARE(views[0]->geometry().size(), QSize(650, 400));
        const QString text = pdfText(views[0], f.file("summary.pdf"));
        for (const QString &expected : {"Pasture Summary For North Range", "3/1/2026 - 3/31/2026", "Creek",
                                        "<i>N&S</i>", "10.00", "20.00", "0.25", "Cow",
                                        "Süße O'Brien \"tall\""})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    }

    // Once the layout is read, saving its copy may fail: that is ignored.
    void aCopyThatCannotBeSavedStillCountsAsRepointed()
    {
        ReportsFolder folder;
        QDir().mkpath(folder.file("tmp.rpt/in the way"));
        CRPathsSet = false;
        ModalBoxes boxes;
        SetCRPaths(nullptr, folder.path() + "/", "summary.rpt", folder.path() + "/");
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(CRPathsSet);
    }

    void theComparisonPrintsOneRowPerPasture()
    {
        MainWindowFixture f;
        installReportFiles(f);
        SaveDBSetting("Setting", "StartDateSeason", "3/1/2026");
        const qint64 map = f.addMap("North Range");
        const qint64 creek = f.addHotspot(map, 0, "Creek", 0, 0, 900, 900);
        f.addHotspot(map, 1, "Ridge", 900, 0, 1800, 900);
        const qint64 cow = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                  {creek, cow, 12, "2026-02-15 09:00:00"});
        f.open();
        f.chooseMap(0);
        ModalBoxes boxes;
        boxes.handle([](QWidget *dialog) { pressRun(dialog); });
        runFromMenu(f, "mnuPastureComparison");
        QVERIFY(!CRPathsSet);
        QVERIFY(!QFile::exists(f.file("tmp.rpt")));
        const QString text = pdfText(reportWindows().value(0), f.file("compare.pdf"));
        QVERIFY(text.contains("Pasture Comparison For North Range"));
        QVERIFY(text.contains(ReportStartDate + " - " + ReportEndDate));
        const QStringList lines = text.split('\n');
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [](const QString &l) { return l.contains("Creek") && l.contains("12.00"); }));
        QVERIFY(text.contains("Ridge"));
    }

    void aMissingLayoutIsReported()
    {
        MainWindowFixture f;
        installReportFiles(f);
        QFile::remove(f.file("compare.rpt"));
        SaveDBSetting("Setting", "StartDateSeason", "3/1/2026");
        f.addMap("North Range");
        f.open();
        f.chooseMap(0);
        ModalBoxes boxes;
        boxes.handle([](QWidget *dialog) { pressRun(dialog); }).press(QMessageBox::Ok);
        runFromMenu(f, "mnuPastureComparison");
        QCOMPARE(boxes.last(), QString("File not found: compare.rpt [53] in mnuReport_Click()."));
        QVERIFY(reportWindows().isEmpty());
    }

    // Closing the main window ends the program whatever else is open, and
    // the program folder stays locked against a second copy until it has.
    void closingTheMainWindowWithAReportOpenEndsTheProgram()
    {
        MainWindowFixture f;
        installReportFiles(f);
        SaveDBSetting("Setting", "StartDateSeason", "3/1/2026");
        SaveDBSetting("Setting", "AgreementAccepted", "True");
        f.addMap("North Range");
        f.open();
        f.chooseMap(0);
        ModalBoxes boxes;
        boxes.handle([](QWidget *dialog) { pressRun(dialog); });
        runFromMenu(f, "mnuPastureComparison");
        QCOMPARE(reportWindows().size(), 1);

        // The program's own event loop, ended by its last window or else by the watch.
        QTimer::singleShot(0, [&f] { f.close(); });
        QTimer watch;
        watch.setSingleShot(true);
        connect(&watch, &QTimer::timeout, [] { QApplication::exit(1); });
        watch.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(reportWindows().isEmpty());

        QProcess second;
        second.start(VERDANTA_EXECUTABLE);
        QVERIFY2(second.waitForFinished(30000), "a second copy started on the same records");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
    }
};

VERDANTA_TEST(ReportRunTest)
#include "tst_report_run.moc"
