#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

// The help index, opened modally from the Help menu and the button bar: a
// tree of topics, each playing its help movie or opening the quick-start guide.
class frmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit frmHelp(QWidget *parent);

    QTreeWidget *TreeView1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void TreeView1_NodeClick(QTreeWidgetItem *node);
};
