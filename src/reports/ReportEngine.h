#pragma once

#include <QRect>
#include <QString>
#include <QTextDocument>
#include <QWidget>

class QPrintPreviewWidget;
class QPagedPaintDevice;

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

// The report window: the pages as they will print, zoom, paging, Print and Save as PDF.
class frmReportView : public QWidget
{
    Q_OBJECT
public:
    frmReportView(const QString &html, const QString &title);

    // Shows its own failure.
    void saveAsPdf(const QString &path);

private:
    void print(QPagedPaintDevice *printer);

    QTextDocument m_document;
    QPrintPreviewWidget *m_preview = nullptr;
};

// Fills the layout and opens its window at the given place and size (pixels); throws EngineError.
frmReportView *runReport(const QString &layoutPath, const QString &dataFile, const QString &title,
                         const QString &range, const QRect &window);
