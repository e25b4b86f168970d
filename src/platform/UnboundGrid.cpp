/*
 * Fills a QStandardItemModel with rows the program gives and tracks one row the farmer edited but
 * has not committed (m_pendingRow). The model's itemChanged marks that row. m_programWrites is set
 * around every write and walk by the program, and m_committingRow during a commit, so neither of
 * these marks a row. A commit emits beforeUpdate while m_committingRow makes currentRowIndex and
 * cellText read the committed row. Leaving the pending row commits it through currentChanged. The
 * delegate keeps the open editor so that update() can first push the typed text into the model.
 */
#include "platform/UnboundGrid.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Remembers the open editor, so that a commit asked for by the program can
// take the text being typed.
class TrackingDelegate : public QStyledItemDelegate
{
public:
    TrackingDelegate(QPointer<QWidget> &editor, QObject *parent) : QStyledItemDelegate(parent), m_editor(editor) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The QPointer becomes null when the editor is destroyed, so finishEditor only ever
        // touches a live editor.
        m_editor = QStyledItemDelegate::createEditor(parent, option, index);
        return m_editor;
    }

private:
    QPointer<QWidget> &m_editor;
};

} // namespace

UnboundGrid::UnboundGrid(const QList<Column> &columns, QWidget *parent)
    : QTableView(parent), m_model(new QStandardItemModel(0, int(columns.size()), this)), m_columns(columns)
{
    QStringList headings;
    for (const Column &c : columns)
        headings << c.heading;
    m_model->setHorizontalHeaderLabels(headings);
    setModel(m_model);
    setItemDelegate(new TrackingDelegate(m_editor, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    for (int i = 0; i < columns.size(); ++i)
        setColumnHidden(i, !columns[i].visible);
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        // Only the farmer's edits in editable columns make a row pending; text set by beforeUpdate
        // handlers during a commit does not.
        if (!m_programWrites && m_committingRow < 0 && m_columns.value(item->column()).editable)
            m_pendingRow = item->row();
    });
}

void UnboundGrid::removeAll()
{
    dropPending();
    m_model->removeRows(0, m_model->rowCount());
}

void UnboundGrid::dropPending()
{
    if (m_pendingRow < 0)
        return;
    m_pendingRow = -1;
    emit pendingDropped();
}

void UnboundGrid::addItem(const QStringList &cells)
{
    QList<QStandardItem *> items;
    for (int i = 0; i < m_columns.size(); ++i) {
        auto *item = new QStandardItem(cells.value(i));
        if (!m_columns[i].editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        items << item;
    }
    // The flag keeps the new row's items from being taken for the farmer's edit.
    const QScopedValueRollback writing(m_programWrites, true);
    m_model->appendRow(items);
}

int UnboundGrid::rows() const { return m_model->rowCount(); }

int UnboundGrid::currentRowIndex() const
{
    return m_committingRow >= 0 ? m_committingRow : currentIndex().row();
}

// The program's walk over the rows commits nothing of the farmer's: only his
// leaving a row does.
void UnboundGrid::moveFirst()
{
    const QScopedValueRollback walking(m_programWrites, true);
    if (rows() > 0)
        setCurrentIndex(m_model->index(0, qMax(0, currentIndex().column())));
}

bool UnboundGrid::moveNext()
{
    const int next = currentRowIndex() + 1;
    if (next >= rows())
        return false;
    const QScopedValueRollback walking(m_programWrites, true);
    setCurrentIndex(m_model->index(next, qMax(0, currentIndex().column())));
    return true;
}

QString UnboundGrid::cellText(int column) const
{
    const QStandardItem *item = m_model->item(currentRowIndex(), column);
    return item ? item->text() : QString();
}

void UnboundGrid::setCellText(int column, const QString &text)
{
    QStandardItem *item = m_model->item(currentRowIndex(), column);
    if (!item)
        return;
    // The program's text replaces what the farmer typed there.
    if (item->row() == m_pendingRow && m_committingRow < 0 && m_columns[column].editable)
        dropPending();
    const QScopedValueRollback writing(m_programWrites, true);
    item->setText(text);
}

void UnboundGrid::finishEditor()
{
    if (m_editor) {
        // commitData writes the typed text into the model; through itemChanged that marks the row
        // pending before commitPending checks it.
        commitData(m_editor);
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    }
}

bool UnboundGrid::update()
{
    finishEditor();
    return commitPending();
}

bool UnboundGrid::commitPending()
{
    if (m_pendingRow < 0)
        return true;
    // With row 3 pending and row 5 current, a beforeUpdate handler calling cellText reads row 3.
    m_committingRow = m_pendingRow;
    bool cancel = false;
    emit beforeUpdate(cancel);
    m_committingRow = -1;
    if (!cancel)
        m_pendingRow = -1;
    return !cancel;
}

void UnboundGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Nothing to commit while the farmer stays in the pending row or while the program moves the
    // current row.
    if (m_programWrites || m_pendingRow < 0 || current.row() == m_pendingRow)
        return;
    const int pending = m_pendingRow;
    // A refused row keeps the farmer there until he corrects it.
    if (!commitPending())
        QTimer::singleShot(0, this, [this, pending, column = previous.column()] {
            // The pending row may have been removed before the timer runs, so it is checked
            // against the row count.
            if (pending < rows())
                setCurrentIndex(m_model->index(pending, qMax(0, column)));
        });
}
