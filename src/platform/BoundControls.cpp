/*
 * Binds a table view (BoundGrid) and a combo box (BoundCombo) to the rows of a DataControl.
 * BoundGrid copies each row into a QStandardItemModel as text and tracks one pending row together
 * with the columns edited in it. When the cursor leaves that row, it stores the edits through the
 * DataControl, with beforeUpdate, afterUpdate and the insert signals around the store. When adding
 * is allowed, an extra empty row at the bottom stands for a new record. Both controls rebuild
 * themselves on the DataControl's rowsReset. BoundCombo shows the first column's value of each row
 * and keeps all column values as item data.
 */
#include "platform/BoundControls.h"
#include "platform/ChoiceOnly.h"
#include "platform/DataControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStandardItemModel>

BoundGrid::BoundGrid(DataControl *data, const QList<BoundColumn> &columns, QWidget *parent)
    : QTableView(parent), m_data(data), m_columns(columns), m_model(new QStandardItemModel(this))
{
    // The model's dataChanged feeds noteEdit, so every typed cell marks its row as pending.
    setModel(m_model);
    if (data->isReadOnly())
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_model, &QStandardItemModel::dataChanged, this, &BoundGrid::noteEdit);
    connect(m_data, &DataControl::rowsReset, this, &BoundGrid::showRows);
    // Errors from the data control reach the grid's users as StoreRefused.
    connect(m_data, &DataControl::dataError, this, [this](const EngineError &e) { emit dataError(StoreRefused, e); });
    showRows();
}

void BoundGrid::setAllowAddNew(bool allow)
{
    m_allowAddNew = allow;
    showRows();
}

bool BoundGrid::storePendingEdit()
{
    // Returns true when nothing is pending or the store succeeded. It returns false when
    // beforeUpdate cancels or update fails; the pending row and its edited columns then stay, so
    // they can be corrected.
    commitOpenEditor();
    if (m_pendingRow < 0)
        return true;
    const int row = m_pendingRow;
    const bool adding = isNewRow(row);
    // The data control is pointed at the row first, or at -1 for the new row, so beforeUpdate
    // handlers see the right record.
    m_data->setCurrentRow(adding ? -1 : row);
    bool cancel = false;
    emit beforeUpdate(cancel);
    if (cancel)
        return false;
    if (adding)
        m_data->addNew();
    else
        m_data->edit();
    // Only the edited columns are written; an emptied cell goes in as Null through cellValue.
    for (int column : std::as_const(m_editedColumns))
        m_data->setValue(m_columns[column].field, cellValue(row, column));
    if (!m_data->update())
        return false;
    m_pendingRow = -1;
    m_editedColumns.clear();
    // The row is shown again as the data control now holds it, with the columns' show formatting.
    showRow(row);
    if (adding) {
        m_newRowStarted = false;
        // The stored row becomes an ordinary row, and a fresh empty row is appended, so the new
        // row stays last. Clearing m_newRowStarted keeps dropPendingEdit from firing newRowDropped
        // later.
        appendEmptyRow();
    }
    emit afterUpdate();
    if (adding)
        emit afterInsert();
    return true;
}

void BoundGrid::deleteCurrentRow()
{
    const int row = currentIndex().row();
    const bool newRow = isNewRow(row);
    // Returns with no current row, or in the new row when nothing has been typed there.
    if (row < 0 || (newRow && m_pendingRow != row))
        return;
    m_data->setCurrentRow(newRow ? -1 : row);
    bool cancel = false;
    emit beforeDelete(cancel);
    if (cancel)
        return;
    // A new row has no record yet, so it is only emptied. A refused delete leaves the grid as it
    // was.
    if (!newRow && !m_data->deleteCurrent()) {
        emit deleteRefused();
        return;
    }
    // Only the row being deleted can hold an edit: leaving a row stores it.
    dropPendingEdit();
    // The new row is shown empty again rather than removed, so it stays the last row.
    if (newRow)
        showRow(row);
    else
        m_model->removeRow(row);
    emit afterDelete();
}

void BoundGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // While the grid is refilling, cursor changes are its own and store nothing.
    if (m_showing || !current.isValid())
        return;
    // Leaving the pending row stores it. On failure the cursor goes back to that row, at the
    // column a handler chose with setCurrentColumn, or else at the column it came from.
    if (m_pendingRow >= 0 && previous.row() == m_pendingRow && current.row() != m_pendingRow) {
        m_refusedColumn = -1;
        if (!storePendingEdit()) {
            setCurrentIndex(m_model->index(m_pendingRow, m_refusedColumn >= 0 ? m_refusedColumn : previous.column()));
            return;
        }
    }
    m_data->setCurrentRow(isNewRow(current.row()) ? -1 : current.row());
}

void BoundGrid::keyPressEvent(QKeyEvent *event)
{
    // Delete outside an open editor deletes the whole row.
    if (event->key() == Qt::Key_Delete && state() != EditingState) {
        deleteCurrentRow();
        event->accept();
        return;
    }
    // In the new row Return goes on to the next cell, as Tab does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
        && isNewRow(currentIndex().row())) {
        goToNextCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BoundGrid::mousePressEvent(QMouseEvent *event)
{
    // A click off every cell leaves the pending row as a move would, storing it; the press goes no
    // further.
    if (!indexAt(event->position().toPoint()).isValid()) {
        commitOpenEditor();
        if (m_pendingRow >= 0) {
            setCurrentIndex(leavePendingRow(currentIndex().column()));
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

QModelIndex BoundGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // Down, Page Down, Ctrl+End, or Tab from the last shown column leaves the new row. With an
    // edit pending, the row is stored and the cursor goes to the new empty row below; after Tab it
    // lands at the first shown column.
    if (isNewRow(current.row()) && leavesNewRow(action, modifiers)) {
        commitOpenEditor();
        if (m_pendingRow == current.row())
            return leavePendingRow(action == MoveNext ? firstShownColumn() : current.column());
    }
    return QTableView::moveCursor(action, modifiers);
}

void BoundGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // This is decided before the base call ends the editing. An editor closed with
    // SubmitModelCache, as Return does, in the new row moves on to the next cell.
    const bool onToTheNextCell = hint == QAbstractItemDelegate::SubmitModelCache && isNewRow(currentIndex().row());
    QTableView::closeEditor(editor, hint);
    if (onToTheNextCell)
        goToNextCell();
}

void BoundGrid::goToNextCell()
{
    // Going through moveCursor means Tab off the last column stores the new row in the same way.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

bool BoundGrid::leavesNewRow(CursorAction action, Qt::KeyboardModifiers modifiers) const
{
    switch (action) {
    case MoveDown:
    case MovePageDown:
        return true;
    case MoveEnd:
        // Ctrl+End leaves the row; End alone only moves within it.
        return modifiers & Qt::ControlModifier;
    case MoveNext:
        return currentIndex().column() == lastShownColumn();
    default:
        return false;
    }
}

QModelIndex BoundGrid::leavePendingRow(int column)
{
    // Gives the cell to move to. If the new row 5 is stored, that is row 6 (the fresh empty row)
    // at the given column. If an existing row is stored, the cursor stays on that row. If the
    // store is refused, it is the pending row at the refused column, or at the column the cursor
    // is in.
    const int row = m_pendingRow;
    const bool adding = isNewRow(row);
    const int staying = currentIndex().column();
    m_refusedColumn = -1;
    if (!storePendingEdit())
        return m_model->index(row, m_refusedColumn >= 0 ? m_refusedColumn : staying);
    return m_model->index(adding ? row + 1 : row, column);
}

int BoundGrid::firstShownColumn() const
{
    for (int column = 0; column < m_columns.size(); ++column)
        if (!isColumnHidden(column))
            return column;
    // Falls back to column 0 when every column is hidden.
    return 0;
}

int BoundGrid::lastShownColumn() const
{
    for (int column = int(m_columns.size()) - 1; column >= 0; --column)
        if (!isColumnHidden(column))
            return column;
    return 0;
}

void BoundGrid::showRows()
{
    // m_showing stays true until the function returns, so the model's signals during the refill
    // are ignored. Any pending edit is dropped, because its row is being rebuilt.
    const QScopedValueRollback showing(m_showing, true);
    dropPendingEdit();
    m_model->clear();
    QStringList headings;
    for (const BoundColumn &c : std::as_const(m_columns))
        headings << c.heading;
    m_model->setHorizontalHeaderLabels(headings);
    for (int row = 0; row < m_data->rows().size(); ++row) {
        // Each row is appended empty before it is filled, so the items showRow writes into exist.
        appendEmptyRow();
        showRow(row);
    }
    if (m_allowAddNew)
        appendEmptyRow();
    // Visibility is applied after the columns have been made again.
    for (int i = 0; i < m_columns.size(); ++i)
        setColumnHidden(i, !m_columns[i].visible);
}

// Shows the row as the control holds it; the new row at the bottom empty.
void BoundGrid::showRow(int row)
{
    const QScopedValueRollback showing(m_showing, true);
    const bool newRow = isNewRow(row);
    for (int column = 0; column < m_columns.size(); ++column) {
        const BoundColumn &c = m_columns[column];
        const QVariant value = newRow ? QVariant() : m_data->rows()[row].value(c.field);
        // A column's show function formats values that are not null. Otherwise the value's string
        // is shown, which is empty text for Null.
        m_model->item(row, column)->setText(c.show && !value.isNull() ? c.show(value) : value.toString());
    }
}

int BoundGrid::columnOf(const QString &field) const
{
    // Field names match without regard to case; the result is -1 when no column has the field.
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_columns[column].field.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

int BoundGrid::editedRow() const
{
    // While an edit is pending, handlers read and write the pending row even if the cursor has
    // moved to another row.
    return m_pendingRow >= 0 ? m_pendingRow : currentIndex().row();
}

QString BoundGrid::columnText(const QString &field) const
{
    const QStandardItem *item = m_model->item(editedRow(), columnOf(field));
    return item ? item->text() : QString();
}

void BoundGrid::setColumnText(const QString &field, const QString &text)
{
    const int column = columnOf(field);
    // An unknown field or a missing row gives no item, and nothing happens. A set text counts as
    // an edit of its column, so it is stored with the row.
    if (QStandardItem *item = m_model->item(editedRow(), column)) {
        item->setText(text);
        m_editedColumns.insert(column);
    }
}

void BoundGrid::setCurrentColumn(const QString &field)
{
    // The column is recorded even when the cursor cannot move now. After a refused store,
    // leavePendingRow and currentChanged put the cursor there.
    m_refusedColumn = columnOf(field);
    if (m_refusedColumn >= 0 && editedRow() >= 0 && editedRow() == currentIndex().row())
        setCurrentIndex(m_model->index(editedRow(), m_refusedColumn));
}

void BoundGrid::appendEmptyRow()
{
    QList<QStandardItem *> items;
    // An empty text, not none: an editor opened and closed on it changes nothing.
    for (int column = 0; column < m_columns.size(); ++column)
        items << new QStandardItem(QString());
    m_model->appendRow(items);
}

void BoundGrid::dropPendingEdit()
{
    m_pendingRow = -1;
    m_editedColumns.clear();
    // newRowDropped fires only when typing had begun in the new row, matching the beforeInsert
    // fired then.
    if (m_newRowStarted) {
        m_newRowStarted = false;
        emit newRowDropped();
    }
}

void BoundGrid::noteEdit(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_showing)
        return;
    const int row = topLeft.row();
    // The first edit in a row makes it pending and forgets the columns of any earlier row. In the
    // new row, it also fires beforeInsert, once per new record.
    if (m_pendingRow != row) {
        m_pendingRow = row;
        m_editedColumns.clear();
        if (isNewRow(row)) {
            m_newRowStarted = true;
            emit beforeInsert();
        }
    }
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
        m_editedColumns.insert(column);
}

// Takes what is still typed in an open cell editor, as leaving the cell would.
// The view's only direct children of the viewport are its cell editors.
void BoundGrid::commitOpenEditor()
{
    if (state() != EditingState)
        return;
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The first shown editor is committed and closed, and the search stops there.
        if (!editor->isHidden()) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            return;
        }
    }
}

bool BoundGrid::isNewRow(int row) const
{
    // With data rows 0 to 4 and adding allowed, row 5 is the new row; without adding, no row is.
    return m_allowAddNew && row == m_data->rows().size();
}

// An emptied cell stores Null: the records keep no empty texts.
QVariant BoundGrid::cellValue(int row, int column) const
{
    const QString text = m_model->item(row, column)->text();
    if (text.isEmpty())
        return {};
    const auto store = m_columns[column].store;
    // A column's store function converts the text; without one, the text is stored as it is.
    return store ? store(text) : QVariant(text);
}

BoundCombo::BoundCombo(DataControl *data, const QList<BoundColumn> &columns, QWidget *parent)
    : QComboBox(parent), m_data(data), m_columns(columns)
{
    setEditable(true);
    connect(m_data, &DataControl::rowsReset, this, &BoundCombo::showRows);
    showRows();
}

void BoundCombo::showRows()
{
    // Signals are blocked, so the refill and the cleared choice emit no change of the chosen
    // entry.
    const QSignalBlocker quiet(this);
    clear();
    for (const Row &row : m_data->rows()) {
        QVariantMap values;
        for (const BoundColumn &c : m_columns)
            values[c.field] = row.value(c.field);
        // The shown text is the first column's value. The item data maps each column's field to
        // its value, which currentField reads.
        addItem(row.value(m_columns.first().field).toString(), values);
    }
    // No entry is chosen after a refill.
    setCurrentIndex(-1);
}

void BoundCombo::setText(const QString &text)
{
    showText(this, text);
}

QVariant BoundCombo::currentField(const QString &field) const
{
    // With no chosen entry or an unknown field, this gives a null QVariant.
    return currentData().toMap().value(field);
}
