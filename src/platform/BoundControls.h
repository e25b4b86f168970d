#pragma once

#include "platform/EngineError.h"

#include <QComboBox>
#include <QSet>
#include <QTableView>

class DataControl;
class QStandardItemModel;

// A column of a bound grid or list: its heading, the field it shows, whether
// it is shown, how a stored value reads in it and how its typed text is
// stored (both as the text when not given).
struct BoundColumn
{
    QString heading;
    QString field;
    bool visible = true;
    QString (*show)(const QVariant &value) = nullptr;
    QVariant (*store)(const QString &text) = nullptr;
};

// A grid bound to a data control (SSDBGrid): one row per row of the control,
// following it whenever the control re-reads or closes its rows. The farmer
// edits cells in place; a changed row is stored through the control as a
// whole when he leaves the row, or when the window calls storePendingEdit on
// closing. The new row at the bottom has no row below to move to: Down, Page
// Down, Ctrl+End, Tab or Return past its last column and a click below the
// rows leave it too, and once stored the next new row opens under it. The
// events by role let the window check, cancel and follow each change; it
// only connects to them.
class BoundGrid : public QTableView
{
    Q_OBJECT
public:
    // The code the data error carries when the database refused to store a row.
    static constexpr int StoreRefused = 16389;

    BoundGrid(DataControl *data, const QList<BoundColumn> &columns, QWidget *parent);

    // Shows an empty row at the bottom in which a new row is typed.
    void setAllowAddNew(bool allow);
    // Stores the row being edited, with what is still typed in an open cell.
    // False when the store was cancelled or refused: the edit then stays.
    bool storePendingEdit();
    // Deletes the current row (also by the Delete key).
    void deleteCurrentRow();

    // The text of a field's column in the row being stored, or else in the
    // current row; what the window checks before a row is written.
    QString columnText(const QString &field) const;
    // Replaces that text in the row being stored: it is written as replaced.
    void setColumnText(const QString &field, const QString &text);
    // Moves the current cell to the field's column, as a refused cell asks.
    void setCurrentColumn(const QString &field);

signals:
    // The first change in the empty bottom row starts a new row.
    void beforeInsert();
    // Cancel keeps the row unstored and the farmer's entries in the grid.
    void beforeUpdate(bool &cancel);
    void afterUpdate();
    void beforeDelete(bool &cancel);
    void afterDelete();
    // A delete that went ahead was refused by the database: the row stays.
    void deleteRefused();
    void afterInsert();
    // A new row that was started is gone without being stored: deleted while
    // being typed, or thrown away when the rows were read again.
    void newRowDropped();
    void dataError(int code, const EngineError &error);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void showRows();
    void showRow(int row);
    void appendEmptyRow();
    void dropPendingEdit();
    void noteEdit(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void commitOpenEditor();
    // Stores the pending row as leaving it does; gives the cell to go to: the
    // column asked for, on the next new row after a new one was stored, or the
    // refused cell of a row that stays.
    QModelIndex leavePendingRow(int column);
    // Return in the new row: on as Tab goes, without opening the cell.
    void goToNextCell();
    bool leavesNewRow(CursorAction action, Qt::KeyboardModifiers modifiers) const;
    int lastShownColumn() const;
    int firstShownColumn() const;
    bool isNewRow(int row) const;
    QVariant cellValue(int row, int column) const;
    int columnOf(const QString &field) const;
    int editedRow() const;

    DataControl *m_data;
    QList<BoundColumn> m_columns;
    QStandardItemModel *m_model;
    bool m_allowAddNew = false;
    bool m_showing = false;
    int m_pendingRow = -1;
    int m_refusedColumn = -1;
    // The pending row is a new row that beforeInsert announced.
    bool m_newRowStarted = false;
    QSet<int> m_editedColumns;
};

// A drop-down list bound to a data control (SSDBCombo): shows the first
// column's field; the others stay with each entry as item data. It follows
// the control whenever the control re-reads or closes its rows.
class BoundCombo : public QComboBox
{
    Q_OBJECT
public:
    BoundCombo(DataControl *data, const QList<BoundColumn> &columns, QWidget *parent);
    void setText(const QString &text);
    QString text() const { return currentText(); }
    // A field of the entry chosen; Null when none is chosen.
    QVariant currentField(const QString &field) const;

private:
    void showRows();

    DataControl *m_data;
    QList<BoundColumn> m_columns;
};
