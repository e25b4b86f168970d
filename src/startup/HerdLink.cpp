#include "startup/HerdLink.h"
#include "startup/Globals.h"

#include "platform/EngineError.h"

#include <QFile>

namespace {

constexpr int MaxIniItems = 101;

// Items are separated by commas and line ends; a quoted item runs to the next
// quote and may hold commas; blanks before an item are skipped.
QStringList readItems(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text[i] == '"') {
            const qsizetype close = text.indexOf('"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            item = text.mid(i + 1, end - i - 1);
            i = end + 1;
            while (i < n && text[i] != ',' && text[i] != '\n')
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != ',' && text[i] != '\n')
                ++i;
            item = text.mid(start, i - start);
            if (item.endsWith('\r'))
                item.chop(1);
        }
        items << item;
        ++i;
    }
    return items;
}

} // namespace

void ReadINI()
{
    QFile file(HerdIniPath);
    if (!file.exists())
        throw EngineError(ErrorNumber::FileNotFound, "File not found");
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(75, "Path/File access error");
    const QStringList items = readItems(QString::fromLatin1(file.readAll()));
    if (items.size() > MaxIniItems)
        throw EngineError(9, "Subscript out of range");
    IniLines = items;
    for (QString item : items) {
        item.replace('|', ',');
        const qsizetype eq = item.indexOf('=');
        const QString value = eq < 0 ? item : item.mid(eq + 1);
        const QString upper = item.toUpper();
        if (upper.contains("DATAPATH"))
            IniDataPath = value;
        if (upper.contains("DATAFILENAME"))
            IniDataFileName = value;
    }
}
