#include "reports/ReportEngine.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/Pointer.h"
#include "platform/PrivateFiles.h"
#include "platform/WindowCaption.h"
#include "reports/ExchangeDatabase.h"
#include "reports/ReportDates.h"

#include <ctemplate/template.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPageRanges>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QTextFrame>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

struct TableSource
{
    QString section;
    QString table;
    QString location;
    QString link;
    QString order;
};

struct Layout
{
    QStringList head;
    QList<TableSource> main;
    QList<TableSource> sub;
    QString body;
};

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EngineError(ErrorNumber::FileNotFound, "File not found: " + QFileInfo(path).fileName());
    return QString::fromUtf8(file.readAll());
}

// The words of a head line, separated by blanks. A word between double
// quotes may hold blanks; in it a backslash takes the next character as it is.
QStringList wordsOf(const QString &line)
{
    QStringList words;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        QString word;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                word += line[i];
            }
            ++i;
        } else {
            for (; i < line.size() && line[i] != ' '; ++i)
                word += line[i];
        }
        words << word;
    }
    return words;
}

// A word as wordsOf reads it back: quoted when it holds a blank, a quote or a backslash.
QString written(QString word)
{
    if (!word.isEmpty() && !word.contains(QRegularExpression(R"([ "\\])")))
        return word;
    word.replace('\\', R"(\\)").replace('"', R"(\")");
    return '"' + word + '"';
}

Layout parse(const QString &path)
{
    Layout layout;
    const QString text = readText(path);
    const qsizetype bodyAt = text.indexOf(QRegularExpression("^body$", QRegularExpression::MultilineOption));
    if (bodyAt < 0)
        throw EngineError(ErrorNumber::FileNotFound, "Not a report layout: " + QFileInfo(path).fileName());
    layout.head = text.left(bodyAt).split('\n');
    layout.body = text.mid(bodyAt + 5);
    bool inSub = false;
    for (const QString &line : layout.head) {
        const QStringList words = wordsOf(line);
        if (words.value(0) == "subreport")
            inSub = true;
        else if (words.value(0) == "end")
            inSub = false;
        else if (words.value(0) == "table" && words.size() >= 4) {
            TableSource source{words[1], words[2], words[3], {}, {}};
            for (int i = 4; i + 1 < words.size(); i += 2)
                (words[i] == "by" ? source.link : source.order) = words[i + 1];
            (inSub ? layout.sub : layout.main).append(source);
        }
    }
    return layout;
}

// The exchange database's tables that a layout may read, each by a query of
// ours (no SQL text is made from the layout), with the fields that hold dates.
struct ExchangeTable
{
    QString query;
    QStringList dateFields;
};

const ExchangeTable &exchangeTable(const QString &name)
{
    static const QHash<QString, ExchangeTable> tables{
        {"pastures", {"SELECT * FROM pastures", {"ProjectedOutDate"}}},
        {"animals", {"SELECT * FROM animals", {}}},
        {"movements", {"SELECT * FROM movements", {"MoveDate"}}},
        {"observations", {"SELECT * FROM observations", {"ObservationDate"}}},
        {"object_activities", {"SELECT * FROM object_activities", {"ActivityDate"}}}};
    const auto table = tables.constFind(name);
    if (table == tables.cend())
        throw EngineError(ErrorNumber::FileNotFound, "No table " + name + " in the exchange database");
    return *table;
}

QString shown(const QVariant &value, bool isDate)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return twoDecimals(value.toDouble());
    const QString text = value.toString();
    // Read as the date and time of day it holds, with no time zone: a local
    // time would ask the system's zone for every value and be refused in the
    // hour a clock change skips.
    const QDate date = isDate && text.size() == 19 ? QDate::fromString(text.left(10), "yyyy-MM-dd") : QDate();
    const QTime time = date.isValid() && text[10] == ' ' ? QTime::fromString(text.mid(11), "HH:mm:ss") : QTime();
    if (time.isValid())
        return shortDateText(date) + (time == QTime(0, 0) ? QString() : time.toString(" h:mm AP"));
    return text;
}

Rows rowsOf(const TableSource &source, const QString &location)
{
    const QString &query = exchangeTable(source.table).query;
    Rows rows = Database::open(location, ExchangeDatabaseKind).query(query);
    if (!source.order.isEmpty())
        std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
            return a.value(source.order).toString() < b.value(source.order).toString();
        });
    return rows;
}

void setRow(ctemplate::TemplateDictionary *dict, const TableSource &source, const Row &row)
{
    const QStringList &dates = exchangeTable(source.table).dateFields;
    const QStringList fields = row.fields();
    for (int i = 0; i < fields.size(); ++i)
        dict->SetValue(fields[i].toStdString(), shown(row.value(i), dates.contains(fields[i])).toStdString());
}

} // namespace

namespace ReportEngine {

QByteArray repointed(const QString &layoutPath, const QString &dataFolder)
{
    const Layout layout = parse(layoutPath);
    QStringList lines;
    for (QString line : layout.head) {
        QStringList words = wordsOf(line);
        if (words.value(0) == "table" && words.size() >= 4) {
            words[3] = dataFolder + words[3].mid(words[3].lastIndexOf('/') + 1);
            std::transform(words.begin(), words.end(), words.begin(), written);
            line = words.join(' ');
        }
        lines << line;
    }
    return (lines.join(QChar(0x0a)) + "body\n" + layout.body).toUtf8();
}

bool save(const QByteArray &layout, const QString &path)
{
    QFile copy(path);
    return copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(layout) == layout.size() && copy.flush();
}

QString fill(const QString &layoutPath, const QString &dataFile, const QString &title, const QString &range)
{
    const Layout layout = parse(layoutPath);
    const QDir folder = QFileInfo(layoutPath).absoluteDir();
    ctemplate::TemplateDictionary dict("report");
    dict.SetValue("ReportTitle", title.toStdString());
    dict.SetValue("ReportRange", range.toStdString());

    // Each subreport's rows by their link's value, in their order: a main
    // row finds its own without walking the others.
    QList<Rows> subRows;
    QList<QHash<QString, QList<qsizetype>>> subRowsByLink;
    for (const TableSource &source : layout.sub) {
        subRows.append(rowsOf(source, folder.absoluteFilePath(source.location)));
        QHash<QString, QList<qsizetype>> byLink;
        for (qsizetype i = 0; i < subRows.last().size(); ++i)
            byLink[subRows.last()[i].value(source.link).toString()].append(i);
        subRowsByLink.append(byLink);
    }
    for (int t = 0; t < layout.main.size(); ++t) {
        const TableSource &source = layout.main[t];
        const QString location = t == 0 ? dataFile : folder.absoluteFilePath(source.location);
        for (const Row &row : rowsOf(source, location)) {
            ctemplate::TemplateDictionary *section = dict.AddSectionDictionary(source.section.toStdString());
            setRow(section, source, row);
            if (t != 0)
                continue;
            for (int s = 0; s < layout.sub.size(); ++s) {
                const QVariant key = row.value(layout.sub[s].link);
                for (const qsizetype i : subRowsByLink[s].value(key.toString())) {
                    const Row &subRow = subRows[s][i];
                    if (subRow.value(layout.sub[s].link) == key)
                        setRow(section->AddSectionDictionary(layout.sub[s].section.toStdString()), layout.sub[s],
                               subRow);
                }
            }
        }
    }

    // Every value is escaped as HTML text, whatever markers the layout uses.
    const std::string text = "{{%AUTOESCAPE context=\"HTML\"}}" + layout.body.toStdString();
    ctemplate::TemplateCache cache;
    if (!cache.StringToTemplateCache("layout", text, ctemplate::DO_NOT_STRIP))
        throw EngineError(ErrorNumber::FileNotFound, "Not a report layout: " + QFileInfo(layoutPath).fileName());
    std::string page;
    cache.ExpandWithData("layout", ctemplate::DO_NOT_STRIP, &dict, nullptr, &page);
    return QString::fromStdString(page);
}

} // namespace ReportEngine

namespace {

// The margins that the printed report has always had.
constexpr qreal MarginCm = 2.0;
// The space between two pages on the screen, and around them, in pixels.
constexpr int PageGap = 12;

// The layout's units are the screen's pixels, as a document without a device
// lays itself out: the view shows a page at zoom 1 at its printed size.
qreal layoutDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qreal(qRound(screen->logicalDotsPerInchY())) : 96;
}

// The number of pages of a PDF as its page tree gives it, or -1. The file is
// read a piece at a time, however long the report: the tree stands near its
// end, where the writer puts it once every page is written.
int pdfPageCount(QIODevice &pdf)
{
    constexpr qint64 Piece = 1 << 20;
    const QByteArray tree = "/Type /Pages";
    qint64 treeAt = -1;
    qint64 carriedAt = 0;
    QByteArray carried;
    if (!pdf.seek(0))
        return -1;
    while (!pdf.atEnd()) {
        const QByteArray piece = carried + pdf.read(Piece);
        if (const qsizetype at = piece.lastIndexOf(tree); at >= 0)
            treeAt = carriedAt + at;
        const qsizetype kept = std::min(tree.size() - 1, piece.size());
        carriedAt += piece.size() - kept;
        carried = piece.right(kept);
    }
    if (treeAt < 0 || !pdf.seek(treeAt))
        return -1;
    QByteArray rest;
    qsizetype countAt = -1;
    while ((countAt < 0 || rest.size() < countAt + 32) && !pdf.atEnd()) {
        rest += pdf.read(Piece);
        countAt = rest.indexOf("/Count");
    }
    bool read = false;
    const int count = countAt < 0 ? -1 : rest.mid(countAt + 6, 26).simplified().split(' ').value(0).toInt(&read);
    return read ? count : -1;
}

} // namespace

ReportPages::ReportPages(const QString &html) : m_pageLayout(QPrinter().pageLayout())
{
    const qreal dpi = layoutDpi();
    const QSizeF points = m_pageLayout.fullRectPoints().size();
    m_pageSize = QSizeF(points.width() * dpi / 72, points.height() * dpi / 72);
    m_margin = MarginCm / 2.54 * dpi;
    m_document.setUndoRedoEnabled(false);
    m_document.setHtml(html);
    QTextFrameFormat frame = m_document.rootFrame()->frameFormat();
    frame.setMargin(m_margin);
    m_document.rootFrame()->setFrameFormat(frame);
    m_document.setPageSize(m_pageSize);
    m_pageCount = m_document.pageCount();
}

void ReportPages::paintPage(QPainter &painter, int page) const
{
    const QRectF body(QPointF(0, page * m_pageSize.height()), m_pageSize);
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), m_pageSize), Qt::IntersectClip);
    painter.translate(0, -body.top());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = body;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document.documentLayout()->draw(&painter, context);
    painter.restore();

    // The page number at the foot, right, as the report has always printed it.
    // Sized in the layout's units, so that it scales with the page on any device.
    QFont font = m_document.defaultFont();
    font.setPixelSize(QFontInfo(font).pixelSize());
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const QString number = QString::number(page + 1);
    painter.drawText(QPointF(m_pageSize.width() - m_margin - metrics.horizontalAdvance(number),
                             m_pageSize.height() - m_margin + metrics.ascent() + 5 * layoutDpi() / 72),
                     number);
    painter.restore();
}

QList<int> ReportPages::everyPage() const
{
    QList<int> pages(m_pageCount);
    std::iota(pages.begin(), pages.end(), 0);
    return pages;
}

QList<int> ReportPages::pagesFor(const QPrinter &printer) const
{
    const QPageRanges ranges = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    QList<int> once;
    for (int page = 1; page <= m_pageCount; ++page)
        if (ranges.isEmpty() || ranges.contains(page))
            once << page - 1;
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(once.begin(), once.end());

    // A printer that makes the copies itself is given the pages once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> pages;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            pages << once;
    } else {
        for (int page : once)
            pages << QList<int>(copies, page);
    }
    return pages;
}

bool ReportPages::printTo(QPagedPaintDevice *device, const QList<int> &pages,
                          const std::function<void()> &betweenPages) const
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const qreal scale = std::min(device->width() / m_pageSize.width(), device->height() / m_pageSize.height());
    painter.scale(scale, scale);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device->newPage())
            return false;
        paintPage(painter, pages[i]);
        if (betweenPages)
            betweenPages();
    }
    return painter.end();
}

// The pages one below the other at the zoom; only the pages in sight are painted.
class PageColumn : public QWidget
{
public:
    PageColumn(const ReportPages &pages, QWidget *parent) : QWidget(parent), m_pages(pages)
    {
        setObjectName("pages");
        setZoom(1);
    }

    void setZoom(qreal zoom)
    {
        m_zoom = zoom;
        const QSize page = pagePixels();
        setFixedSize(page.width() + 2 * PageGap, m_pages.pageCount() * (page.height() + PageGap) + PageGap);
        update();
    }
    // The top of a page (from 0) in the column.
    int pageTop(int page) const { return PageGap + page * (pagePixels().height() + PageGap); }
    // The page that shows at a height of the column, from 0.
    int pageAt(int y) const
    {
        return std::clamp((y - PageGap / 2) / (pagePixels().height() + PageGap), 0, std::max(0, m_pages.pageCount() - 1));
    }

    // Until the farmer zooms, a page fills the width of the view, as it did in the print preview.
    void fitWidth(int viewWidth)
    {
        if (m_fitsWidth)
            setZoom(std::max(0.1, qreal(viewWidth - 2 * PageGap) / m_pages.pageSize().width()));
    }
    void zoomBy(qreal factor)
    {
        m_fitsWidth = false;
        setZoom(std::clamp(m_zoom * factor, 0.1, 8.0));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().dark());
        const QSize page = pagePixels();
        const int first = pageAt(event->rect().top());
        const int last = pageAt(event->rect().bottom());
        for (int i = first; i <= last && i < m_pages.pageCount(); ++i) {
            const QRect sheet(PageGap, pageTop(i), page.width(), page.height());
            if (!sheet.intersects(event->rect()))
                continue;
            painter.fillRect(sheet, Qt::white);
            painter.save();
            painter.translate(sheet.topLeft());
            painter.setClipRect(QRect(QPoint(0, 0), sheet.size()));
            painter.scale(m_zoom, m_zoom);
            m_pages.paintPage(painter, i);
            painter.restore();
        }
    }

private:
    QSize pagePixels() const { return (m_pages.pageSize() * m_zoom).toSize(); }

    const ReportPages &m_pages;
    qreal m_zoom = 1;
    bool m_fitsWidth = true;
};

frmReportView::frmReportView(const QString &html, const QString &title)
{
    setObjectName("frmReportView");
    setAttribute(Qt::WA_DeleteOnClose);
    setCaption(this, title);
    {
        // Laid out once here, for the window, the printer and the PDF alike.
        const HourglassHold hourglass;
        m_pages = std::make_unique<ReportPages>(html);
    }

    auto *bar = new QToolBar(this);
    m_preview = new QScrollArea(this);
    m_preview->setObjectName("preview");
    m_preview->setAlignment(Qt::AlignHCenter);
    m_preview->setBackgroundRole(QPalette::Dark);
    m_column = new PageColumn(*m_pages, m_preview);
    m_preview->setWidget(m_column);
    m_preview->installEventFilter(this);
    auto add = [this, bar](const QString &name, const QString &caption, auto slot) {
        QAction *action = bar->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
    };
    add("zoomIn", "Zoom In", [this] { zoomBy(1.25); });
    add("zoomOut", "Zoom Out", [this] { zoomBy(1 / 1.25); });
    add("previousPage", "Previous Page", [this] { setCurrentPage(currentPage() - 1); });
    add("nextPage", "Next Page", [this] { setCurrentPage(currentPage() + 1); });
    add("print", "Print", [this] { print(); });
    add("saveAsPdf", "Save as PDF", [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Save as PDF", QString(), "PDF files (*.pdf)",
                                                          nullptr, QFileDialog::DontUseNativeDialog);
        if (!path.isEmpty())
            saveAsPdf(path);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_preview);
}

frmReportView::~frmReportView() = default;

int frmReportView::pageCount() const
{
    return m_pages->pageCount();
}

int frmReportView::currentPage() const
{
    return m_column->pageAt(m_preview->verticalScrollBar()->value()) + 1;
}

void frmReportView::setCurrentPage(int page)
{
    const int shown = std::clamp(page, 1, std::max(1, pageCount()));
    m_preview->verticalScrollBar()->setValue(m_column->pageTop(shown - 1) - PageGap / 2);
}

void frmReportView::zoomBy(qreal factor)
{
    const int page = currentPage();
    m_column->zoomBy(factor);
    setCurrentPage(page);
}

// The pages are fitted to the view's width beside the vertical scroll bar,
// whether the bar shows or not: the bar comes and goes with the pages'
// height, and pages fitted to the width it leaves would narrow until it goes
// and widen until it comes again, without end. Fitted so, they change only
// when the window does.
bool frmReportView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_preview && event->type() == QEvent::Resize) {
        const QScrollBar *bar = m_preview->verticalScrollBar();
        int barWidth = bar->sizeHint().width();
        if (m_preview->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, m_preview))
            barWidth += m_preview->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, m_preview);
        m_column->fitWidth(m_preview->maximumViewportSize().width() - barWidth);
    }
    return QWidget::eventFilter(watched, event);
}

bool frmReportView::printTo(QPagedPaintDevice *device, const QList<int> &pages)
{
    m_printing = true;
    const bool printed = m_pages->printTo(device, pages, [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_printing = false;
    if (std::exchange(m_closeWhenPrinted, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return printed;
}

void frmReportView::closeEvent(QCloseEvent *event)
{
    // The pages being written are painted from this window's layout.
    if (m_printing) {
        m_closeWhenPrinted = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmReportView::print()
{
    QPrinter printer;
    printer.setPageLayout(m_pages->pageLayout());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const HourglassHold hourglass;
    if (!printTo(&printer, m_pages->pagesFor(printer)))
        MsgBox(this, "The report could not be printed.", QMessageBox::Ok, QMessageBox::Warning);
}

void frmReportView::saveAsPdf(const QString &path)
{
    const HourglassHold hourglass;
    // Written beside the target under another name, read back, and put in its
    // place only when it holds every page: a failed save leaves no empty or
    // partial PDF behind.
    const QFileInfo target(path);
    QTemporaryFile file(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    QString failure;
    if (!file.open()) {
        failure = file.errorString();
    } else {
        // Saved over a report, the file keeps its mode; a new one is private,
        // as every file the program makes.
        takeModeOf(target.absoluteFilePath(), file.fileName());
        {
            QPdfWriter writer(&file);
            writer.setCreator(appTitle());
            writer.setPageLayout(QPageLayout(m_pages->pageLayout().pageSize(), QPageLayout::Portrait, QMarginsF()));
            if (!printTo(&writer, m_pages->everyPage()))
                failure = "the pages could not be written";
        }
        if (failure.isEmpty() && (!file.flush() || file.error() != QFileDevice::NoError))
            failure = file.errorString();
        if (failure.isEmpty() && pdfPageCount(file) != m_pages->pageCount())
            failure = "the PDF does not hold every page of the report";
        if (failure.isEmpty() && std::rename(QFile::encodeName(file.fileName()).constData(),
                                             QFile::encodeName(target.absoluteFilePath()).constData())
                                     != 0)
            failure = QString::fromLocal8Bit(std::strerror(errno));
        if (failure.isEmpty()) {
            file.setAutoRemove(false);
            return;
        }
    }
    MsgBox(this, "The report could not be saved as " + path + ": " + failure + ".", QMessageBox::Ok,
           QMessageBox::Warning);
}

frmReportView *runReport(const QString &layoutPath, const QString &dataFile, const QString &title,
                         const QString &range, const QRect &window)
{
    auto *view = new frmReportView(ReportEngine::fill(layoutPath, dataFile, title, range), title);
    view->setGeometry(window);
    view->show();
    return view;
}
