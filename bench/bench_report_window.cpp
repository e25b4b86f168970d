// The Pasture Summary of a farm of ten years' records (3 maps of 50 pastures,
// 20,000 batches over ten years), from the farmer's Run Report to the first
// page drawn in the report window, against the same page laid out once by a
// bare QTextDocument; and its Save as PDF, against printing that laid-out
// document once into a QPdfWriter.
#include "Farm.h"
#include "RatioReporter.h"

#include "platform/Database.h"
#include "reports/ReportEngine.h"
#include "reports/ReportRun.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>

namespace {

// Points at main's QTemporaryDir and is valid only while main is running.
QTemporaryDir *Folder = nullptr;
QWidget *MainWindow = nullptr;
QComboBox *MapChooser = nullptr;
QString Html;
int Pages = 0;

QString path(const QString &name) { return QDir(Folder->path()).filePath(name); }

// The farmer's choice in the date dialog: the ten years, then Run Report.
void chooseTenYears()
{
    // Queued on the event loop so that it can run once the date dialog is up. While no modal
    // widget exists yet, it queues itself again.
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            chooseTenYears();
            return;
        }
        // A missing child would make findChild return null here, so the dialog must have these
        // object names.
        dialog->findChild<QDateEdit *>("DTPicker1")->setDate(QDate(2016, 3, 1));
        dialog->findChild<QDateEdit *>("DTPicker2")->setDate(QDate(2026, 2, 28));
        dialog->findChild<QPushButton *>("cmdRun")->click();
    });
}

// Returns the first visible report window among the top-level widgets, or null if none is showing.
frmReportView *reportWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<frmReportView *>(window); view && view->isVisible())
            return view;
    return nullptr;
}

// Waits for the first paint of the report's pages.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    // Records a paint of any object named "pages" and returns false, so the paint still goes
    // ahead.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == "pages")
            painted = true;
        return false;
    }
};

// Installs the filter and queues the dialog choice before the menu call, so neither the dialog nor
// the first paint can be missed. It then spins the event loop until that paint arrives.
frmReportView *runToFirstPage()
{
    FirstPaint paint;
    qApp->installEventFilter(&paint);
    chooseTenYears();
    mnuReport_Click(MainWindow, MapChooser, ReportKind::Summary);
    frmReportView *view = reportWindow();
    // With no visible report window there is no page to wait for, so the program exits.
    if (!view)
        std::exit(1);
    while (!paint.painted)
        QCoreApplication::processEvents();
    qApp->removeEventFilter(&paint);
    return view;
}

void ReportToFirstPage(benchmark::State &state)
{
    for (auto _ : state) {
        frmReportView *view = runToFirstPage();
        // Reading the page count and deleting the window are left out of the timing; Pages keeps
        // the last iteration's count.
        state.PauseTiming();
        Pages = view->pageCount();
        delete view;
        state.ResumeTiming();
    }
    state.counters["pages"] = Pages;
}

// The same page as the report window lays it out: the default printer's
// paper at the screen's resolution, 2 cm margins.
void layOut(QTextDocument &document)
{
    // Converts points to pixels at the screen's rounded DPI. At 96 dpi a 595 x 842 point page
    // becomes about 793 x 1123 pixels, and the 2 cm margin is 2 / 2.54 * 96 ≈ 75.6 pixels.
    const qreal dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    const QSizeF points = QPrinter().pageLayout().fullRectPoints().size();
    document.setHtml(Html);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(2 / 2.54 * dpi);
    document.rootFrame()->setFrameFormat(frame);
    document.setPageSize(points * dpi / 72);
    // Asking for the page count forces the whole layout to be done.
    benchmark::DoNotOptimize(document.pageCount());
}

void BareLayout(benchmark::State &state)
{
    for (auto _ : state) {
        QTextDocument document;
        layOut(document);
    }
}

void SaveAsPdf(benchmark::State &state)
{
    // The report is run once, outside the timing loop, so only saveAsPdf is measured; each pass
    // overwrites ours.pdf.
    frmReportView *view = runToFirstPage();
    for (auto _ : state)
        view->saveAsPdf(path("ours.pdf"));
    delete view;
}

void PrintLaidOutDocument(benchmark::State &state)
{
    QTextDocument document;
    layOut(document);
    for (auto _ : state) {
        QPdfWriter writer(path("theirs.pdf"));
        // Page margins are zero because the document's root frame already carries the 2 cm margin.
        writer.setPageLayout(QPageLayout(QPrinter().pageLayout().pageSize(), QPageLayout::Portrait, QMarginsF()));
        document.print(&writer);
    }
}

BENCHMARK(BareLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReportToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(PrintLaidOutDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SaveAsPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    // Uses offscreen unless the caller has already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    qputenv("VERDANTA_PROGRAM_FOLDER", folder.path().toUtf8());
    QFile schema(VERDANTA_SCHEMA);
    QFile reportSchema(VERDANTA_REPORT_SCHEMA);
    // Stops with exit code 1 if the folder is invalid, either schema cannot be read, or the report
    // definition cannot be copied.
    if (!folder.isValid() || !schema.open(QIODevice::ReadOnly) || !reportSchema.open(QIODevice::ReadOnly)
        || !QFile::copy(VERDANTA_DATA_DIR "/summary.rpt", path("summary.rpt")))
        return 1;
    DBPath = path("selworth.kx2");
    Database::createFromScript(DBPath, QString::fromUtf8(schema.readAll()));
    Database::createFromScript(path("report.template"), QString::fromUtf8(reportSchema.readAll()));
    DB = Database::open(DBPath, MainDatabaseKind);
    // Stocks one farm of ten years into the main database before any report runs.
    stockFarm(DB, 1);
    SaveDBSetting("Setting", "StartDateSeason", "3/1/2025");

    // A plain widget with one combo box, offering North under key 1, serves as the main window and
    // map chooser that mnuReport_Click receives.
    QWidget window;
    MainWindow = &window;
    QComboBox chooser(&window);
    MapChooser = &chooser;
    chooser.addItem("North", 1);
    window.show();
    // The page the window lays out, for the bare document.
    delete runToFirstPage();
    // Filled once, after a full report run; every BareLayout and PrintLaidOutDocument pass lays
    // out this same string.
    Html = ReportEngine::fill(path("tmp.rpt"), path("report.mdb"), "Pasture Summary For North", "3/1/2016 - 2/28/2026");

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(
        {{"ReportToFirstPage", "Pasture Summary of ten years, Run Report to its first page drawn", "BareLayout",
          "the same page laid out once by a bare QTextDocument", 1.5},
         {"SaveAsPdf", "its Save as PDF", "PrintLaidOutDocument",
          "printing the laid-out document once into a QPdfWriter", 1.3}},
        [] { std::printf("\nThe report has %d pages.\n", Pages); });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    DB.close();
    return 0;
}
