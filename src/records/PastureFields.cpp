/*
 * Builds the heading, name label and hidden key label of a pasture window, and keeps the shown
 * name, the shown key and the numeric key in step; writeWhileThere tests that a row exists and
 * runs a write inside one transaction.
 */
#include "records/PastureFields.h"

#include "platform/Database.h"
#include "platform/WindowGeometry.h"
#include "startup/Globals.h"

#include <QLabel>

PastureFields addPastureFields(QWidget *window, int left, int top, const QString &end)
{
    const QString pasture = end.isEmpty() ? QStringLiteral("Pasture") : "Pasture " + end;
    auto *heading = new QLabel(pasture + ":", window);
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    // A heading with an end, such as "Pasture From:", is longer, so its box is wider and the name
    // starts further right.
    const int headingWidth = end.isEmpty() ? 855 : 1335;
    setGeometryTwips(heading, left, top, headingWidth, 300);

    auto *name = new QLabel(window);
    name->setObjectName("lblPasture" + end);
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setPointSize(12);
    bold.setBold(true);
    name->setFont(bold);
    name->setStyleSheet("color: #0000ff;");
    setGeometryTwips(name, left + headingWidth + 105, top - 30, 2500, 360);

    auto *key = new QLabel(window);
    key->setObjectName(name->objectName() + "Index");
    key->hide();
    return {name, key};
}

void PastureFields::clear()
{
    lblPasture->clear();
    lblPastureIndex->clear();
    pasture = NoPasture;
}

qint64 PastureFields::fill(const QString &name, const PastureKeyLookup &key)
{
    lblPasture->setText(name);
    lblPastureIndex->clear();
    // Reset before key() runs: if it throws, pasture stays NoPasture and chosen() is false.
    pasture = NoPasture;
    const QString text = key();
    lblPastureIndex->setText(text);
    // An empty key text means no pasture.
    pasture = text.isEmpty() ? NoPasture : text.toLongLong();
    return pasture;
}

bool PastureFields::chosen() const
{
    return pasture != NoPasture && !lblPasture->text().isEmpty();
}

bool writeWhileThere(const QString &table, const QVariant &key, const std::function<void()> &write)
{
    Transaction transaction(DB);
    // No such row: the transaction is never committed and the write never runs.
    if (DB.query("SELECT 1 FROM [" + table + "] WHERE [Index] = ?", {key}).isEmpty())
        return false;
    write();
    transaction.commit();
    return true;
}
