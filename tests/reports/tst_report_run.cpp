/*
 * Tests running the summary and comparison reports from the main window's menu through to the
 * frmReportView window. It also covers saving the report as PDF, printing it, paging and zooming
 * it, and ending the program while reports are open. Helpers drive the interface as a user would,
 * through menu actions, typed dates and button clicks. ModalBoxes answers each modal dialog in
 * turn, and the PDFs are read back with the pdftotext and pdfinfo command-line tools. cleanup
 * deletes the visible report windows after each test. Some tests lower the thread's Linux
 * capabilities or mount a small file system so that saving fails.
 */
#include "DefaultLocale.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "PointerSamples.h"
#include "ReportsFixture.h"
#include "SmallDisk.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/Database.h"
#include "reports/ExchangeDatabase.h"
#include "reports/ReportEngine.h"
#include "reports/ReportRun.h"
#include "reports/frmReport.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <optional>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void runFromMenu(MainWindowFixture &f, const QString &item)
{
    // trigger runs the menu's slot at once, including any modal dialogs it opens. processEvents
    // then delivers whatever the slot posted.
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
    // Only visible windows are listed, so closed windows still waiting for deletion are not
    // counted.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<frmReportView *>(w); view && view->isVisible())
            views << view;
    return views;
}

QString textOfPdf(const QString &path)
{
    QProcess pdftotext;
    // -layout keeps each printed row on one text line, which the comparison test relies on. The
    // "-" argument sends the text to standard output.
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    // This waits for the default 30 seconds. If the tool is missing or slow, the result is empty
    // and the text checks fail.
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QString pdfText(frmReportView *view, const QString &path)
{
    // This saves directly, without the file dialog that Save as PDF in the bar opens.
    view->saveAsPdf(path);
    return textOfPdf(path);
}

// Presses Save as PDF in the report window's bar.
void pressSaveAsPdf(frmReportView *view)
{
    QToolBar *bar = view->findChild<QToolBar *>();
    // The button the bar made for the action is clicked as a mouse would click it, so it goes
    // through the same path as a user.
    QTest::mouseClick(bar->widgetForAction(view->findChild<QAction *>("saveAsPdf")), Qt::LeftButton);
}

// The report of a map with one grazed pasture, run from the menu as the farmer does.
frmReportView *runOnePastureReport(MainWindowFixture &f, const QString &menuItem, const QString &mapName)
{
    SaveDBSetting("Setting", "StartDateSeason", "3/1/2026");
    const qint64 map = f.addMap(mapName);
    const qint64 creek = f.addHotspot(map, 0, "Creek", 0, 0, 900, 900);
    const qint64 cow = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
    // Terrain and, below, the observation note hold texts that look like dates.
    // textsArePrintedAsTyped checks they print exactly as typed, not as dates.
    DB.insert("tblPasture_Characteristics", {"PastureIndex", "Size", "Capacity_Season", "Terrain"},
              {creek, 40, 30, "2026-01-01 00:00:00"});
    DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
              {creek, cow, 10, "2026-03-02 09:00:00"});
    DB.insert("tblObservation", {"PastureIndex", "Date", "Type", "Note"},
              {creek, "2026-03-10 07:00:00", "Grass height", "2026-05-01 13:00:00"});
    f.open();
    f.chooseMap(0);
    ModalBoxes boxes;
    // When the range dialog opens, the handler types March 1 to 31, 2026 and presses Run.
    boxes.handle([](QWidget *dialog) {
        typeDate(dialog->findChild<QDateEdit *>("DTPicker1"), QDate(2026, 3, 1));
        typeDate(dialog->findChild<QDateEdit *>("DTPicker2"), QDate(2026, 3, 31));
        pressRun(dialog);
    });
    runFromMenu(f, menuItem);
    // If no report window opened, this returns null, which callers check with QVERIFY.
    return reportWindows().value(0);
}

// The test's own thread meets file permissions as a farmer's account does,
// without the capabilities that override them, until it ends.
class WithoutPermissionOverride
{
public:
    // The header asks for capability version 3, which needs two data structures, and pid 0,
    // meaning the calling thread. The current sets are saved for the destructor.
    WithoutPermissionOverride()
    {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        // Only the effective set loses these capabilities. Each is below 32, so each lies in the
        // first data structure. The permitted set keeps them, so the destructor can raise them
        // again.
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &m_header, dropped);
    }
    // Restores the sets saved by the constructor.
    ~WithoutPermissionOverride() { syscall(SYS_capset, &m_header, m_saved); }
    // Copying is forbidden so the saved sets are restored only once.
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
};

// The number of pages pdfinfo reads in a PDF, or -1.
int pagesOfPdf(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    pdfinfo.waitForFinished();
    for (const QByteArray &line : pdfinfo.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString textOfPdfPage(const QString &path, int page)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
    // A single page of a very long PDF can take more than the default 30 seconds to extract.
    pdftotext.waitForFinished(60000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// A report window of that many numbered lines, at its opening size.
frmReportView *showLines(int lines)
{
    QString html = "<html><body>";
    for (int line = 1; line <= lines; ++line)
        html += "<p>Line " + QString::number(line) + "</p>";
    auto *view = new frmReportView(html + "</body></html>", "Pasture Summary For North Range");
    // The window is given the same place and size a report window opens with, 650 by 400 (the
    // summary test checks that size).
    view->setGeometry(50, 50, 650, 400);
    view->show();
    return view;
}

// A report window of many lines, some of them longer than a line of the page.
frmReportView *showLongReport(int lines)
{
    QString html = "<html><body><h2 align=\"center\">Pasture Summary For North Range</h2>";
    for (int line = 1; line <= lines; ++line)
        html += "<p>Ins and outs line " + QString::number(line)
                + (line % 10 == 0 ? QString(" of the creek pasture and the hill").repeated(6) : QString()) + "</p>";
    auto *view = new frmReportView(html + "</body></html>", "Pasture Summary For North Range");
    view->setGeometry(50, 50, 650, 400);
    view->show();
    return view;
}

// The page numbers, printed at each page's foot, of the pages of a PDF in order.
QList<int> pageNumbersOfPdf(const QString &path)
{
    QList<int> numbers;
    // The page number is the last non-empty text line of each page once trimmed. pdfinfo runs
    // again for each comparison in the loop condition.
    for (int page = 1; page <= pagesOfPdf(path); ++page)
        numbers << textOfPdfPage(path, page).trimmed().split('\n').last().trimmed().toInt();
    return numbers;
}

// What the farmer sets in the print dialog beside the file.
struct PrintChoice
{
    // With from at 0, the to field is ignored and the whole document prints.
    int from = 0; // 0: all pages
    int to = 0;
    int copies = 1;
    bool collate = true;
    bool lastPageFirst = false;
};

// Presses Print in the report window's bar and prints to a PDF file through
// the print dialog, as the farmer does: "Print to File (PDF)", the file's
// name, then the range, copies, collation and order on the dialog's options.
void printToPdf(frmReportView *view, const QString &path, const PrintChoice &choice)
{
    ModalBoxes boxes;
    boxes.handle([&](QWidget *dialog) {
        pickEntry(dialog->findChild<QComboBox *>("printers"), "Print to File (PDF)");
        replaceText(dialog->findChild<QLineEdit *>("filename"), path);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        for (QAbstractButton *button : buttons->buttons())
            if (button->text() == "&Options >>")
                QVERIFY(clickControl(button));
        QTabBar *tabs = dialog->findChild<QTabWidget *>()->tabBar();
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tabs->tabText(tab) == "Copies")
                clickAt(tabs, tabs->tabRect(tab).center());
        // Both spin boxes are filled only when a range was chosen. To is filled before from.
        if (choice.from > 0) {
            QVERIFY(clickControl(dialog->findChild<QRadioButton *>("printRange")));
            replaceText(dialog->findChild<QSpinBox *>("to"), QString::number(choice.to));
            replaceText(dialog->findChild<QSpinBox *>("from"), QString::number(choice.from));
        }
        replaceText(dialog->findChild<QSpinBox *>("copies"), QString::number(choice.copies));
        auto *collate = dialog->findChild<QCheckBox *>("collate");
        // A click toggles the box, so it is clicked only when its state differs from the one
        // chosen.
        if (collate->isChecked() != choice.collate)
            QVERIFY(clickControl(collate));
        auto *reverse = dialog->findChild<QCheckBox *>("reverse");
        if (reverse->isChecked() != choice.lastPageFirst)
            QVERIFY(clickControl(reverse));
        QVERIFY(clickControl(buttons->button(QDialogButtonBox::Ok)));
    });
    QToolBar *bar = view->findChild<QToolBar *>();
    QTest::mouseClick(bar->widgetForAction(view->findChild<QAction *>("print")), Qt::LeftButton);
    // The dialog must have appeared and been answered, and no other modal may have come up.
    QVERIFY(boxes.allAnswered());
    QCOMPARE(boxes.unexpected(), 0);
}

// Counts the resizes and paints a widget is given.
class ResizesAndPaints : public QObject
{
public:
    // The filter returns false, so the widget still gets every event; the counts only observe.
    explicit ResizesAndPaints(QWidget *widget) { widget->installEventFilter(this); }
    int resizes = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison gives 1 or 0, so each event adds at most one.
        resizes += event->type() == QEvent::Resize;
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Every word of a PDF as pdftotext places it, in points from the page's top
// left corner, with the size and the number (from 1) of its page.
struct PlacedWord
{
    QRectF box;
    QSizeF page;
    int pageNumber;
    QString text;
};

QList<PlacedWord> wordsOfPdf(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", path, "-"});
    pdftotext.waitForFinished(60000);
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // pdftotext -bbox writes one page tag or word tag per line. Each word takes the size and
    // number of the last page tag met, and pages are numbered from 1 as the tags come.
    static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    QList<PlacedWord> words;
    QSizeF size;
    int pages = 0;
    for (const QString &line : html.split('\n')) {
        if (const QRegularExpressionMatch m = page.match(line); m.hasMatch()) {
            size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            ++pages;
        } else if (const QRegularExpressionMatch w = word.match(line); w.hasMatch()) {
            words << PlacedWord{QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                       QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                                size, pages, w.captured(5)};
        }
    }
    return words;
}

} // namespace

// Registering the struct as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(PrintChoice)

class ReportRunTest : public QObject
{
    Q_OBJECT

private slots:
    // This runs after every test function and data row, so window counts start at zero in the next
    // one.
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
        // An index of -1 leaves no map chosen.
        f.window()->mapChooser()->setCurrentIndex(-1);
        ModalBoxes boxes;
        // The invalid "someday" must bring an error and a new prompt. The valid date is saved, and
        // then the missing map stops the run before report.mdb exists.
        boxes.type("someday").type("4/1/2026").press(QMessageBox::Ok);
        runFromMenu(f, "mnuReportSummary");
        QCOMPARE(boxes.texts(), QStringList({"You do not yet have a season start date defined. Please input the start "
                                             "date for your grazing season.",
                                             "Invalid date. Please try again.",
                                             "You must choose a map before running reports!"}));
        // The missing-map box is the only one recorded with an icon.
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>({QMessageBox::Warning}));
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), QString("4/1/2026"));
        QVERIFY(!QFile::exists(f.file("report.mdb")));
    }

    void theSeasonStartTypedDayFirstStartsTheSeasonToDate()
    {
        // Under German conventions, the season start typed day first, 01.03.2026, is saved as
        // typed and read as March 1.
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
        // Cancelling the date prompt gives an empty answer, which ends the run with an information
        // box.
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

        // A second run must work over the report.mdb and tmp.rpt left by the first one and open a
        // second window.
        for (int run = 0; run < 2; ++run) {
            ModalBoxes boxes;
            boxes.handle([](QWidget *dialog) {
                typeDate(dialog->findChild<QDateEdit *>("DTPicker1"), QDate(2026, 3, 1));
                typeDate(dialog->findChild<QDateEdit *>("DTPicker2"), QDate(2026, 3, 31));
                pressRun(dialog);
            });
            runFromMenu(f, "mnuReportSummary");
            // The only box either run may show is the Run Report dialog itself.
            QCOMPARE(boxes.texts().join(" / "), QString("Run Report"));
            QVERIFY(CRPathsSet);
        }
        QVERIFY(QFile(f.file("tmp.rpt")).exists());
        const QList<frmReportView *> views = reportWindows();
        QCOMPARE(views.size(), 2);
        QCOMPARE(views[0]->geometry().size(), QSize(650, 400));
        const QString text = pdfText(views[0], f.file("summary.pdf"));
        // 10.00, 20.00 and 0.25 are Creek's units, amount left and rate: 10 head, capacity 30,
        // size 40. The pasture name with markup must print literally.
        for (const QString &expected : {"Pasture Summary For North Range", "3/1/2026 - 3/31/2026", "Creek",
                                        "<i>N&S</i>", "10.00", "20.00", "0.25", "Cow",
                                        "Süße O'Brien \"tall\""})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    }

    void bothReportsRunFromAFolderWithBlanksLettersAndQuotes_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("title");
        QTest::newRow("summary") << "mnuReportSummary" << "Pasture Summary For North Range";
        QTest::newRow("comparison") << "mnuPastureComparison" << "Pasture Comparison For North Range";
    }

    void bothReportsRunFromAFolderWithBlanksLettersAndQuotes()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, title);
        QTemporaryDir base;
        // The folder path has a blank, a non-ASCII letter, double and single quotes, a backslash
        // and a hash.
        const QString under = base.filePath("My Programs/Grünland \"Nord\" O'Brien\\ #1");
        QVERIFY(QDir().mkpath(under));
        MainWindowFixture f(under);
        installReportFiles(f);
        frmReportView *view = runOnePastureReport(f, menuItem, "North Range");
        QVERIFY(view);
        ModalBoxes boxes;
        boxes.chooseFile(f.file("report.pdf"));
        pressSaveAsPdf(view);
        // Only the save dialog may appear; any error box would be listed too.
        QCOMPARE(boxes.texts(), QStringList({"Save as PDF"}));
        const QString text = textOfPdf(f.file("report.pdf"));
        for (const QString &expected : QStringList{title, "3/1/2026 - 3/31/2026", "Creek", "10.00"})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
        // Only the summary lists animal types, movements and observations.
        if (menuItem == "mnuReportSummary")
            for (const QString &expected : {"Cow", "3/2/2026 9:00 AM", "Grass height"})
                QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
    }

    void aSaveThatFailsSaysWhyAndLeavesNoFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder the farmer may not write") << "read-only" << "Permission denied";
        QTest::newRow("full disk") << "full" << "No space left on device";
    }

    void aSaveThatFailsSaysWhyAndLeavesNoFile()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        MainWindowFixture f;
        installReportFiles(f);
        frmReportView *view = runOnePastureReport(f, "mnuReportSummary", "North Range");
        QVERIFY(view);
        // 256 * 1024 bytes is a small file system whose free space can be cut down to almost
        // nothing.
        SmallDisk disk(256 * 1024);
        QVERIFY(disk.mounted());
        const QString folder = disk.path() + "/reports";
        QVERIFY(QDir().mkpath(folder));
        std::optional<WithoutPermissionOverride> asFarmer;
        if (fault == "read-only") {
            // Without owner write, an ordinary account cannot create files in the folder. Dropping
            // the capabilities makes a run with elevated rights fail the same way.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            asFarmer.emplace();
        } else {
            // 4,096 bytes are left free, too little for the PDF.
            disk.leaveFree(4096);
        }
        const QString path = folder + "/summary.pdf";
        ModalBoxes boxes;
        boxes.chooseFile(path).press(QMessageBox::Ok);
        pressSaveAsPdf(view);
        // The capabilities are restored before the checks, because a failed check returns at once.
        asFarmer.reset();
        // The error box gives the chosen path and the system's reason for the failure.
        QCOMPARE(boxes.texts(), QStringList({"Save as PDF", "The report could not be saved as " + path + ": " + reason + "."}));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>({QMessageBox::Warning}));
        // Hidden entries are listed too, so no partial or temporary file may remain.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        // Once there is room the same window saves the whole report.
        disk.makeRoom();
        // The folder is writable again, to show that the failure left the window able to save.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ModalBoxes again;
        again.chooseFile(path);
        pressSaveAsPdf(view);
        QCOMPARE(again.texts(), QStringList({"Save as PDF"}));
        QVERIFY(textOfPdf(path).contains("Pasture Summary For North Range"));
    }

    // Only the fields that hold dates are shown as dates, and the map's name
    // stands whole in the window's caption and on the page.
    void textsArePrintedAsTyped()
    {
        MainWindowFixture f;
        installReportFiles(f);
        // [*] is the placeholder Qt window titles use for the modified mark. The title must show
        // it literally.
        frmReportView *view = runOnePastureReport(f, "mnuReportSummary", "North[*]Range");
        QVERIFY(view);
        QCOMPARE(view->windowHandle()->title(), QString("Pasture Summary For North[*]Range"));
        const QString text = pdfText(view, f.file("summary.pdf"));
        // Stored text that looks like a date prints as stored. Only the movement and observation
        // dates print in short date form.
        for (const QString &expected : {"Pasture Summary For North[*]Range", "2026-01-01 00:00:00",
                                        "2026-05-01 13:00:00", "3/10/2026 7:00 AM", "3/2/2026 9:00 AM"})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));
        for (const QString &unexpected : {"1/1/2026", "5/1/2026"})
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + " in:\n" + text));
    }

    // Once the layout is read, saving its copy may fail: that is ignored.
    void aCopyThatCannotBeSavedStillCountsAsRepointed()
    {
        ReportsFolder folder;
        // A directory named tmp.rpt blocks writing the layout's copy.
        QDir().mkpath(folder.file("tmp.rpt/in the way"));
        CRPathsSet = false;
        ModalBoxes boxes;
        // The call passes the folder path with a trailing slash, the layout file name, and the
        // folder again. Its failure to save the copy must raise no box and still set the flag.
        SetCRPaths(nullptr, folder.path() + "/", "summary.rpt", folder.path() + "/");
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(CRPathsSet);
    }

    // Day-first locales: both reports print their range, the moves, the
    // observations and the projected out date day first, as the windows
    // show dates.
    void datesArePrintedInTheLocalesShortForm_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QLocale>("locale");
        const QLocale british(QLocale::English, QLocale::UnitedKingdom);
        const QLocale french(QLocale::French, QLocale::France);
        QTest::newRow("summary, en_GB") << "mnuReportSummary" << british;
        QTest::newRow("summary, fr_FR") << "mnuReportSummary" << french;
        QTest::newRow("comparison, en_GB") << "mnuPastureComparison" << british;
        QTest::newRow("comparison, fr_FR") << "mnuPastureComparison" << french;
    }

    void datesArePrintedInTheLocalesShortForm()
    {
        QFETCH(QString, menuItem);
        QFETCH(QLocale, locale);
        DefaultLocale conventions(locale);
        MainWindowFixture f;
        installReportFiles(f);
        frmReportView *view = runOnePastureReport(f, menuItem, "North Range");
        QVERIFY(view);
        const QString text = pdfText(view, f.file("report.pdf"));
        // The projected out date depends on today, so the expected text is built from the value
        // stored in report.mdb.
        const QDate out = QDateTime::fromString(Database::open(f.file("report.mdb"), ExchangeDatabaseKind)
                                                    .first("SELECT ProjectedOutDate FROM pastures")
                                                    .value(0)
                                                    .toString(),
                                                "yyyy-MM-dd HH:mm:ss")
                              .date();
        QVERIFY(out.isValid());
        // The range and the out date are expected day first, with two-digit day and month.
        QStringList expected = {"01/03/2026 - 31/03/2026", out.toString("dd/MM/yyyy")};
        if (menuItem == "mnuReportSummary")
            expected << "02/03/2026 9:00 AM" << "10/03/2026 7:00 AM";
        for (const QString &date : expected)
            QVERIFY2(text.contains(date), qPrintable(date + " not in:\n" + text));
        // No month-first form of these dates may appear anywhere.
        QVERIFY2(!text.contains("3/2/2026") && !text.contains("3/31/2026"), qPrintable(text));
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
        // Run is pressed without typing, so the range is the dialog's default, Season To Date.
        boxes.handle([](QWidget *dialog) { pressRun(dialog); });
        runFromMenu(f, "mnuPastureComparison");
        // The comparison runs without repointing, so neither the flag nor tmp.rpt is set.
        QVERIFY(!CRPathsSet);
        QVERIFY(!QFile::exists(f.file("tmp.rpt")));
        const QString text = pdfText(reportWindows().value(0), f.file("compare.pdf"));
        QVERIFY(text.contains("Pasture Comparison For North Range"));
        // The printed range must be exactly what the dialog stored.
        QVERIFY(text.contains(ReportStartDate + " - " + ReportEndDate));
        const QStringList lines = text.split('\n');
        // Thanks to -layout, Creek and its 12.00 units must share one line.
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
        // Removing compare.rpt must stop the run with this text and open no window.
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
        // The watch ends the loop with code 1 after 10 seconds, so a hang fails the check instead
        // of blocking the run.
        QTimer watch;
        watch.setSingleShot(true);
        connect(&watch, &QTimer::timeout, [] { QApplication::exit(1); });
        watch.start(10000);
        // Exec returns 0 only if the loop ended on its own after the close, with no report window
        // left.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(reportWindows().isEmpty());

        QProcess second;
        // A second copy started afterwards must finish on its own within 30 seconds, with a normal
        // exit and code 0.
        second.start(VERDANTA_EXECUTABLE);
        QVERIFY2(second.waitForFinished(30000), "a second copy started on the same records");
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
    }

    // From the farmer's Run Report to the report's window, and through its
    // Save as PDF, the pointer is the hourglass; the arrow once each is done.
    void theHourglassShowsThroughoutTheRunAndTheSave()
    {
        MainWindowFixture f;
        installReportFiles(f);
        SaveDBSetting("Setting", "StartDateSeason", "3/1/2026");
        const qint64 map = f.addMap("North Range");
        const qint64 cow = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        // 20 pastures with 28 moves each give 560 movements, enough for the report to run past two
        // pages.
        for (int box = 0; box < 20; ++box) {
            const qint64 pasture = f.addHotspot(map, box, "P" + QString::number(box), box * 100, 0, box * 100 + 90, 90);
            for (int day = 1; day <= 28; ++day)
                DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn", "DateOut"},
                          {pasture, cow, day, QString("2026-03-%1 08:00:00").arg(day, 2, 10, QChar('0')),
                           QString("2026-03-%1 18:00:00").arg(day, 2, 10, QChar('0'))});
        }
        f.open();
        f.chooseMap(0);
        QCOMPARE(screenPointer(), Qt::ArrowCursor);

        // Samples of the pointer are taken from here until stop, covering the dialog, the filling
        // and the window's opening.
        PointerSamples run;
        {
            ModalBoxes boxes;
            boxes.handle([](QWidget *dialog) {
                typeDate(dialog->findChild<QDateEdit *>("DTPicker1"), QDate(2026, 3, 1));
                typeDate(dialog->findChild<QDateEdit *>("DTPicker2"), QDate(2026, 3, 31));
                pressRun(dialog);
            });
            // Unlike runFromMenu, no events are processed after the trigger, so sampling stops
            // right after the run returns.
            f.window()->findChild<QAction *>("mnuReportSummary")->trigger();
        }
        run.stop();
        QVERIFY2(run.hourglassThroughout(), qPrintable(QString::number(run.samples().size()) + " samples"));
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
        frmReportView *view = reportWindows().value(0);
        QVERIFY(view);
        QVERIFY(view->pageCount() > 2);

        const QString path = f.file("summary.pdf");
        PointerSamples save;
        ModalBoxes boxes;
        boxes.chooseFile(path);
        pressSaveAsPdf(view);
        save.stop();
        QCOMPARE(boxes.texts(), QStringList({"Save as PDF"}));
        QVERIFY2(save.hourglassThroughout(), qPrintable(QString::number(save.samples().size()) + " samples"));
        // One sample per page shows the pointer was checked as each page was written.
        QCOMPARE(save.samples().size(), view->pageCount());
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
        QCOMPARE(pagesOfPdf(path), view->pageCount());
        QVERIFY(textOfPdf(path).contains("Pasture Summary For North Range"));
    }

    // The bar's paging and zoom act on the pages the window shows.
    void theWindowPagesAndZooms()
    {
        frmReportView *view = showLines(300);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QVERIFY(view->pageCount() >= 3);
        QToolBar *bar = view->findChild<QToolBar *>();
        auto press = [&](const char *action) {
            QTest::mouseClick(bar->widgetForAction(view->findChild<QAction *>(action)), Qt::LeftButton);
        };
        // The view's pages widget is the one zoom resizes.
        auto *pages = view->findChild<QWidget *>("pages");
        QVERIFY(pages && pages->isVisible());
        QCOMPARE(view->currentPage(), 1);
        press("nextPage");
        press("nextPage");
        QCOMPARE(view->currentPage(), 3);
        press("previousPage");
        QCOMPARE(view->currentPage(), 2);
        const int width = pages->width();
        press("zoomIn");
        QVERIFY(pages->width() > width);
        // Zooming keeps the page that is shown.
        QCOMPARE(view->currentPage(), 2);
        press("zoomOut");
        press("zoomOut");
        QVERIFY(pages->width() < width);
        QCOMPARE(view->currentPage(), 2);
        // Pressing past the end stays on the last page.
        for (int i = 0; i < view->pageCount() + 2; ++i)
            press("nextPage");
        QCOMPARE(view->currentPage(), view->pageCount());
    }

    void theWindowComesToRestAtEverySize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fromHeight");
        QTest::addColumn<int>("toHeight");
        // The window opens 650 wide; a farmer drags its bottom edge down to
        // see the whole page. Where the scroll bar comes and goes lies within
        // each sweep.
        QTest::newRow("650 wide") << 650 << 850 << 1000;
        // Each row sweeps heights one pixel at a time at a fixed width, covering the point where
        // the scroll bar appears.
        QTest::newRow("500 wide") << 500 << 650 << 780;
        QTest::newRow("900 wide") << 900 << 1200 << 1350;
    }

    // Through a sweep of heights, the one page fits the window once per
    // change of its size, and the window then rests.
    void theWindowComesToRestAtEverySize()
    {
        QFETCH(int, width);
        QFETCH(int, fromHeight);
        QFETCH(int, toHeight);
        auto *view = new frmReportView("<html><body><h2 align=\"center\">Pasture Summary For North Range</h2>"
                                       "<p>Creek</p></body></html>",
                                       "Pasture Summary For North Range");
        view->setGeometry(50, 50, width, fromHeight);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->pageCount(), 1);
        auto *pages = view->findChild<QWidget *>("pages");
        for (int height = fromHeight; height <= toHeight; ++height) {
            // Each height gets a new counter, installed on the pages widget before the resize.
            const ResizesAndPaints seen(pages);
            view->resize(width, height);
            // Ten rounds of event processing give any chain of resizes set off by a scroll bar
            // coming or going time to show up in the counts.
            for (int round = 0; round < 10; ++round)
                QCoreApplication::processEvents();
            // More than two resizes or paints per change would mean the page keeps refitting
            // instead of coming to rest.
            QVERIFY2(seen.resizes <= 2 && seen.paints <= 2,
                     qPrintable(QString("%1x%2: %3 resizes and %4 paints of the page")
                                    .arg(width)
                                    .arg(height)
                                    .arg(seen.resizes)
                                    .arg(seen.paints)));
        }
    }

    void printingGivesThePagesAndCopiesChosen_data()
    {
        QTest::addColumn<PrintChoice>("choice");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("every page") << PrintChoice{} << QList<int>{1, 2, 3, 4};
        QTest::newRow("pages from 2 to 2") << PrintChoice{2, 2} << QList<int>{2};
        QTest::newRow("pages from 2 to 3") << PrintChoice{2, 3} << QList<int>{2, 3};
        // Collated copies repeat the whole run of pages: 1 to 4, then 1 to 4.
        QTest::newRow("two copies, collated") << PrintChoice{0, 0, 2} << QList<int>{1, 2, 3, 4, 1, 2, 3, 4};
        QTest::newRow("two copies, not collated")
            << PrintChoice{0, 0, 2, false} << QList<int>{1, 1, 2, 2, 3, 3, 4, 4};
        QTest::newRow("last page first") << PrintChoice{0, 0, 1, true, true} << QList<int>{4, 3, 2, 1};
        // Pages 2 to 3, two uncollated copies, printed last page first: each page twice, in
        // reverse order, giving 3, 3, 2, 2.
        QTest::newRow("pages 2 to 3, two copies not collated, last first")
            << PrintChoice{2, 3, 2, false, true} << QList<int>{3, 3, 2, 2};
    }

    // The print dialog's range, copies, collation and page order are those
    // of the pages printed.
    void printingGivesThePagesAndCopiesChosen()
    {
        QFETCH(PrintChoice, choice);
        QFETCH(QList<int>, pages);
        MainWindowFixture f;
        frmReportView *view = showLines(150);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // 150 lines at the window's opening size make 4 pages.
        QCOMPARE(view->pageCount(), 4);
        const QString path = f.file("printed.pdf");
        printToPdf(view, path, choice);
        QCOMPARE(pageNumbersOfPdf(path), pages);
        QVERIFY(textOfPdfPage(path, 1).contains("Line "));
    }

    // Past what Qt lays out on a printer's own resolution (about 2,400 pages
    // at 1200 dpi), every page is still in the PDF, the last one too.
    void aReportOfMoreThan2500PagesIsSavedWhole()
    {
        MainWindowFixture f;
        QString html = "<html><body><h2 align=\"center\">Pasture Summary For North Range</h2>";
        constexpr int Lines = 170000;
        // Reserving about 40 characters per line, 6.8 million in all, avoids repeated reallocation
        // while the HTML is built.
        html.reserve(Lines * 40);
        for (int line = 1; line <= Lines; ++line)
            html += "<p>Ins and outs line " + QString::number(line) + "</p>";
        html += "</body></html>";
        auto *view = new frmReportView(html, "Pasture Summary For North Range");
        view->setGeometry(50, 50, 650, 400);
        view->show();
        QVERIFY(view->pageCount() > 2500);

        const QString path = f.file("long.pdf");
        ModalBoxes boxes;
        boxes.chooseFile(path);
        pressSaveAsPdf(view);
        QCOMPARE(boxes.texts(), QStringList({"Save as PDF"}));
        QCOMPARE(pagesOfPdf(path), view->pageCount());
        QVERIFY(textOfPdfPage(path, 1).contains("Pasture Summary For North Range"));
        QVERIFY(textOfPdfPage(path, 1).contains("Ins and outs line 1\n"));
        const QString last = textOfPdfPage(path, view->pageCount());
        QVERIFY2(last.contains("Ins and outs line " + QString::number(Lines) + "\n"), qPrintable(last));
        // The last page also carries its own page number.
        QVERIFY2(last.contains(QString::number(view->pageCount())), qPrintable(last.right(300)));
    }

    void exitingWhileReportsRunEndsTheProgram_data()
    {
        // The rows pair 0 or 4 open windows with six exit times, giving 12 rows.
        QTest::addColumn<int>("openWindows");
        QTest::addColumn<int>("exitAfterMs");
        // -1: the Exit is chosen before Run Report is pressed, so it waits in
        // the queue while the dialog closes and the filling begins.
        for (int windows : {0, 4})
            for (int ms : {-1, 0, 1, 5, 20, 80})
                QTest::addRow("%d windows open, exit at %d ms", windows, ms) << windows << ms;
    }

    // File > Exit chosen while a report fills or just after, with other
    // report windows open: the program ends with no window left.
    void exitingWhileReportsRunEndsTheProgram()
    {
        QFETCH(int, openWindows);
        QFETCH(int, exitAfterMs);
        MainWindowFixture f;
        installReportFiles(f);
        SaveDBSetting("Setting", "StartDateSeason", "3/1/2026");
        SaveDBSetting("Setting", "AgreementAccepted", "True");
        const qint64 map = f.addMap("North Range");
        const qint64 cow = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        for (int box = 0; box < 12; ++box) {
            const qint64 pasture = f.addHotspot(map, box, "Pasture " + QString::number(box), 0, 0, 300, 300);
            DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                      {pasture, cow, 10, "2026-03-02 09:00:00"});
        }
        // The program's own main window, which deletes itself when it closes.
        QPointer<frmMain> main = frmMain::load();
        // The QPointer turns null once the window deletes itself.
        QVERIFY(main);
        main->show();
        QAction *summary = main->findChild<QAction *>("mnuReportSummary");
        QAction *exit = main->findChild<QAction *>("mnuExit");
        for (int w = 0; w < openWindows; ++w) {
            ModalBoxes boxes;
            boxes.handle([](QWidget *dialog) { pressRun(dialog); });
            summary->trigger();
        }
        QCOMPARE(reportWindows().size(), openWindows);

        ModalBoxes boxes;
        boxes.handle([exit, exitAfterMs](QWidget *dialog) {
            // With a negative time, Exit is queued before Run is pressed, so it waits behind the
            // dialog's close and the start of the filling.
            if (exitAfterMs < 0)
                QTimer::singleShot(0, exit, &QAction::trigger);
            pressRun(dialog);
            if (exitAfterMs >= 0)
                QTimer::singleShot(exitAfterMs, exit, &QAction::trigger);
        });
        // The summary is triggered from inside exec, so its dialog and the filling run in the
        // program's own event loop.
        QTimer::singleShot(0, summary, &QAction::trigger);
        QTimer watch;
        watch.setSingleShot(true);
        connect(&watch, &QTimer::timeout, [] { QApplication::exit(1); });
        // The watch ends a hung loop with code 1 after 20 seconds.
        watch.start(20000);
        QCOMPARE(QApplication::exec(), 0);
        // Deletions posted while the loop was closing down are carried out now, before the
        // pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main);
        QVERIFY(reportWindows().isEmpty());
    }

    // The text keeps its margins on every side of every page of the PDF; the
    // page number stands below the text, at the right margin.
    void theTextKeepsItsMarginsOnEveryPage()
    {
        MainWindowFixture f;
        frmReportView *view = showLongReport(120);
        QVERIFY(view->pageCount() >= 3);
        const QString path = f.file("summary.pdf");
        ModalBoxes boxes;
        boxes.chooseFile(path);
        pressSaveAsPdf(view);
        QCOMPARE(boxes.texts(), QStringList({"Save as PDF"}));
        const QList<PlacedWord> words = wordsOfPdf(path);
        QVERIFY(words.size() > 1000);
        // Two centimetres, less what a letter's box takes of it.
        const qreal margin = 2.0 / 2.54 * 72 - 4;
        qreal right = 0;
        int pageNumbers = 0;
        for (const PlacedWord &word : words) {
            // margin is 2 / 2.54 × 72 ≈ 56.7 points less 4, about 52.7. The inside rectangle is
            // the page less that margin on each side.
            const QRectF inside(QPointF(margin, margin), word.page - QSizeF(2 * margin, 2 * margin));
            // The page number is the only word that equals its page's number and lies below the
            // text area. It must stay left of the right margin and on the page.
            if (word.text == QString::number(word.pageNumber) && word.box.top() > inside.bottom()) {
                ++pageNumbers;
                QVERIFY(word.box.right() < inside.right() && word.box.bottom() < word.page.height());
                continue;
            }
            QVERIFY2(inside.contains(word.box), qPrintable(QString("a word at %1, %2 - %3, %4")
                                                               .arg(word.box.left()).arg(word.box.top())
                                                               .arg(word.box.right()).arg(word.box.bottom())));
            // The rightmost word is tracked to show the long lines reach the right margin.
            right = std::max(right, word.box.right());
        }
        QCOMPARE(pageNumbers, view->pageCount());
        // The long lines fill the line up to the right margin.
        QVERIFY2(right > words.first().page.width() - 3 * margin, qPrintable(QString::number(right)));
    }

    // Saved over a report the farmer shares, the PDF keeps that file's mode;
    // a new one is the farmer's alone.
    void aPdfSavedOverAnotherKeepsItsMode()
    {
        MainWindowFixture f;
        installReportFiles(f);
        frmReportView *view = runOnePastureReport(f, "mnuReportSummary", "North Range");
        QVERIFY(view);
        const QString shared = f.file("shared.pdf");
        write(shared, "last month's report");
        // Owner read and write with group and others read only is the shared mode the replaced
        // file must keep.
        const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                            | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(shared, readable));
        ModalBoxes replace;
        // Yes answers the question about replacing the existing file.
        replace.chooseFile(shared).press(QMessageBox::Yes);
        pressSaveAsPdf(view);
        // The two boxes are the save dialog and the replace question.
        QCOMPARE(replace.texts().size(), 2);
        QVERIFY(replace.allAnswered());
        QVERIFY(textOfPdf(shared).contains("Pasture Summary For North Range"));
        QCOMPARE(QFile::permissions(shared), readable);
        const QString fresh = f.file("new.pdf");
        ModalBoxes boxes;
        boxes.chooseFile(fresh);
        pressSaveAsPdf(view);
        QCOMPARE(boxes.texts(), QStringList({"Save as PDF"}));
        QVERIFY(textOfPdf(fresh).contains("Pasture Summary For North Range"));
        // A newly made PDF gets owner read and write only.
        QCOMPARE(QFile::permissions(fresh), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    // The farmer closes the report window while its PDF is written: the
    // window stays until every page is in the file, then closes.
    void closingTheWindowWhileItsPdfIsWrittenWaitsForTheLastPage()
    {
        MainWindowFixture f;
        QPointer<frmReportView> view = showLongReport(3000);
        QVERIFY(view->pageCount() > 50);
        const int pages = view->pageCount();
        const QString path = f.file("summary.pdf");
        bool closeAsked = false;
        bool shownAfterTheClose = false;
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, [&] {
            // The timer fires on every pass of the loop. It waits until the save dialog is gone
            // and the hourglass shows that writing has begun, then asks to close just once.
            if (closeAsked || QApplication::activeModalWidget() || screenPointer() != Qt::WaitCursor)
                return;
            closeAsked = true;
            view->close();
            // This is read right after the close request, while the save is still running.
            shownAfterTheClose = view && view->isVisible();
        });
        closer.start();
        ModalBoxes boxes;
        boxes.chooseFile(path);
        pressSaveAsPdf(view);
        closer.stop();
        QVERIFY(closeAsked);
        QVERIFY(shownAfterTheClose);
        QCOMPARE(boxes.texts(), QStringList({"Save as PDF"}));
        // Every page was written even though the close was asked partway through.
        QCOMPARE(pagesOfPdf(path), pages);
        // The window is deleted only after the save, so the test waits for the pointer to turn
        // null.
        QTRY_VERIFY(!view);
    }

    // The box of a save that fails comes while the save holds the
    // hourglass: the farmer answers it with the arrow.
    void theBoxOfAFailedSaveShowsTheArrow()
    {
        MainWindowFixture f;
        frmReportView *view = showLongReport(40);
        const QString folder = f.file("reports");
        QVERIFY(QDir().mkpath(folder));
        // Owner read and execute only, so creating the PDF fails.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        bool hourglassHeld = false;
        Qt::CursorShape whileAsked = Qt::WaitCursor;
        ModalBoxes boxes;
        boxes.chooseFile(folder + "/summary.pdf").handle([&](QWidget *box) {
            // The save's hold on the hourglass and the pointer shape are recorded while the error
            // box is up, then the box is answered.
            hourglassHeld = HourglassHold::held();
            whileAsked = screenPointer();
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
        });
        {
            // The capabilities are lowered only for this save, so the read-only folder blocks it
            // even for an account with elevated rights.
            const WithoutPermissionOverride asFarmer;
            pressSaveAsPdf(view);
        }
        QCOMPARE(boxes.texts().size(), 2);
        QVERIFY2(boxes.last().startsWith("The report could not be saved as "), qPrintable(boxes.last()));
        QVERIFY(hourglassHeld);
        QCOMPARE(whileAsked, Qt::ArrowCursor);
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
    }
};

VERDANTA_TEST(ReportRunTest)
#include "tst_report_run.moc"
