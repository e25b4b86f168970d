#include "records/PastureFields.h"

#include "platform/WindowGeometry.h"

#include <QLabel>

PastureFields addPastureFields(QWidget *window, int left, int top)
{
    auto *heading = new QLabel("Pasture:", window);
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    setGeometryTwips(heading, left, top, 855, 300);

    auto *name = new QLabel(window);
    name->setObjectName("lblPasture");
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setPointSize(12);
    bold.setBold(true);
    name->setFont(bold);
    name->setStyleSheet("color: #0000ff;");
    setGeometryTwips(name, left + 960, top - 30, 2500, 360);

    auto *key = new QLabel(window);
    key->setObjectName("lblPastureIndex");
    key->hide();
    return {name, key};
}

QString PastureFields::fill(const QString &name, const PastureKeyLookup &key) const
{
    lblPasture->setText(name);
    lblPastureIndex->clear();
    lblPastureIndex->setText(key());
    return lblPastureIndex->text();
}
