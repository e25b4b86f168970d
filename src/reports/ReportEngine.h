#pragma once

#include <QList>
#include <QPageLayout>
#include <QRect>
#include <QString>
#include <QTextDocument>
#include <QWidget>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QScrollArea;

// The report engine: layouts (summary.rpt, compare.rpt) are text files whose
// head names the tables they read and where, and whose body is HTML with
// ctemplate markers; data/summary.rpt describes the format.
namespace ReportEngine {

// The layout with every table, subreports included, read from the data
// folder + the file name of its old location. Throws EngineError when the
// layout cannot be read.
QByteArray repointed(const QString &layoutPath, const QString &dataFolder);
// Saves a layout as a file; gives false when it cannot be written.
bool save(const QByteArray &layout, const QString &path);

// The page of the layout filled from its tables; the first table of the
// main report reads from dataFile. Throws EngineError when the layout or a
// table cannot be read.
QString fill(const QString &layoutPath, const QString &dataFile, const QString &title, const QString &range);

} // namespace ReportEngine

// The pages of a report, laid out once on the page of the default printer
// with 2 cm margins and numbered at the foot: the window shows them, prints
// them and saves them as PDF from that one layout.
class ReportPages
{
public:
    explicit ReportPages(const QString &html);

    int pageCount() const { return m_pageCount; }
    // The size of a page in the layout's units.
    QSizeF pageSize() const { return m_pageSize; }
    // Paints one page (from 0) with the painter's origin at its top left corner, in the layout's units.
    void paintPage(QPainter &painter, int page) const;
    // The pages (from 0) in the order they are printed.
    QList<int> everyPage() const;
    // What the printer was told to print: the range, the order of the pages,
    // and the copies, collated or not, unless the printer makes them itself.
    QList<int> pagesFor(const QPrinter &printer) const;
    // Prints the pages in that order, each fitted to the device's page,
    // running betweenPages after each; false when the device could not be
    // painted on.
    bool printTo(QPagedPaintDevice *device, const QList<int> &pages, const std::function<void()> &betweenPages = {}) const;
    // The page size of the printer the layout was made for.
    const QPageLayout &pageLayout() const { return m_pageLayout; }

private:
    QTextDocument m_document;
    QPageLayout m_pageLayout;
    QSizeF m_pageSize;
    qreal m_margin = 0;
    int m_pageCount = 0;
};

// The report window: the pages as they will print, zoom, paging, Print and Save as PDF.
class frmReportView : public QWidget
{
    Q_OBJECT
public:
    frmReportView(const QString &html, const QString &title);
    ~frmReportView() override;

    // Shows its own failure.
    void saveAsPdf(const QString &path);

    int pageCount() const;
    // The page at the top of the view, from 1.
    int currentPage() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void print();
    // Prints the pages: the window goes on painting, but takes no input,
    // and closes only once the pages are written.
    bool printTo(QPagedPaintDevice *device, const QList<int> &pages);
    void setCurrentPage(int page);
    void zoomBy(qreal factor);

    std::unique_ptr<ReportPages> m_pages;
    class PageColumn *m_column = nullptr;
    QScrollArea *m_preview = nullptr;
    bool m_printing = false;
    bool m_closeWhenPrinted = false;
};

// Fills the layout and opens its window at the given place and size (pixels); throws EngineError.
frmReportView *runReport(const QString &layoutPath, const QString &dataFile, const QString &title,
                         const QString &range, const QRect &window);
