#include "reports/ReportEngine.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/WindowCaption.h"
#include "reports/ExchangeDatabase.h"

#include <ctemplate/template.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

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
    const QDateTime stored =
        isDate ? QDateTime::fromString(value.toString(), "yyyy-MM-dd HH:mm:ss") : QDateTime();
    if (stored.isValid())
        return stored.time() == QTime(0, 0) ? stored.toString("M/d/yyyy") : stored.toString("M/d/yyyy h:mm AP");
    return value.toString();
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

    QList<Rows> subRows;
    for (const TableSource &source : layout.sub)
        subRows.append(rowsOf(source, folder.absoluteFilePath(source.location)));
    for (int t = 0; t < layout.main.size(); ++t) {
        const TableSource &source = layout.main[t];
        const QString location = t == 0 ? dataFile : folder.absoluteFilePath(source.location);
        for (const Row &row : rowsOf(source, location)) {
            ctemplate::TemplateDictionary *section = dict.AddSectionDictionary(source.section.toStdString());
            setRow(section, source, row);
            if (t != 0)
                continue;
            for (int s = 0; s < layout.sub.size(); ++s) {
                const QString link = layout.sub[s].link;
                for (const Row &subRow : subRows[s])
                    if (subRow.value(link) == row.value(link))
                        setRow(section->AddSectionDictionary(layout.sub[s].section.toStdString()), layout.sub[s],
                               subRow);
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

frmReportView::frmReportView(const QString &html, const QString &title)
{
    setObjectName("frmReportView");
    setAttribute(Qt::WA_DeleteOnClose);
    setCaption(this, title);
    m_document.setHtml(html);

    auto *bar = new QToolBar(this);
    m_preview = new QPrintPreviewWidget(this);
    m_preview->setObjectName("preview");
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &frmReportView::print);
    auto add = [this, bar](const QString &name, const QString &caption, auto slot) {
        QAction *action = bar->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
    };
    add("zoomIn", "Zoom In", [this] { m_preview->zoomIn(); });
    add("zoomOut", "Zoom Out", [this] { m_preview->zoomOut(); });
    add("previousPage", "Previous Page", [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    add("nextPage", "Next Page", [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    add("print", "Print", [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            print(&printer);
    });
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

void frmReportView::print(QPagedPaintDevice *printer)
{
    m_document.print(printer);
}

void frmReportView::saveAsPdf(const QString &path)
{
    // Written beside the target under another name and put in its place only
    // when whole: a failed save leaves no empty or partial PDF behind.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QPdfWriter writer(&file);
        writer.setPageLayout(QPrinter(QPrinter::HighResolution).pageLayout());
        print(&writer);
        if (file.commit())
            return;
    }
    MsgBox(this, "The report could not be saved as " + path + ": " + file.errorString() + ".", QMessageBox::Ok,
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
