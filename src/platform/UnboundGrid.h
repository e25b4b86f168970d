#pragma once

#include <QPointer>
#include <QTableView>

class QStandardItemModel;

// A grid bound to nothing (SSDBGrid in unbound mode): the program fills it
// row by row from the rows' values and walks it row by row. A value is shown
// as it is, tabs in a name included. The farmer types only in the editable
// columns; an edited row is committed when he leaves it or when the program
// asks, and the commit may be cancelled.
class UnboundGrid : public QTableView
{
    Q_OBJECT
public:
    struct Column
    {
        QString heading;
        bool visible = true;
        bool editable = false;
    };

    UnboundGrid(const QList<Column> &columns, QWidget *parent);

    void removeAll();
    // One row from its cells' values, in the order of the columns.
    void addItem(const QStringList &cells);
    int rows() const;

    // The current row: the walk starts at the first row; moving on from the
    // last row stays there and gives false.
    void moveFirst();
    bool moveNext();
    // The row that cellText reads: the row being committed during a commit.
    int currentRowIndex() const;
    QString cellText(int column) const;
    // Outside a commit, a text written into an edited row's editable cell
    // replaces the farmer's entry: the row is no longer pending.
    void setCellText(int column, const QString &text);

    // Commits the row being edited; gives false when the commit was cancelled,
    // in which case the typed text stays and the row stays pending.
    bool update();

signals:
    // An edited row is about to be committed; it is the current row meanwhile.
    void beforeUpdate(bool &cancel);
    // The row edited and not yet committed is gone: removed, or its entry
    // replaced by the program.
    void pendingDropped();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void finishEditor();
    bool commitPending();
    void dropPending();

    QStandardItemModel *m_model;
    QList<Column> m_columns;
    int m_pendingRow = -1;
    int m_committingRow = -1;
    bool m_programWrites = false;
    QPointer<QWidget> m_editor;
};
