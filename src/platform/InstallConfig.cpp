#include "platform/InstallConfig.h"
#include "platform/ProgramFolder.h"

#include <QFile>

QString InstallConfig::path()
{
    return programPath("verdanta.ini");
}

// Passwords and paths hold any character, so a value is what stands after
// the first "=" of its line, to the line's end, exactly: no quoting, no
// escapes, no comment behind it, nothing trimmed. A line beginning with ";"
// or "#" is a comment; "[Name]" begins a section; a key named twice counts
// the first time.
namespace {

QString valueIn(const QByteArray &text, const QString &key)
{
    const qsizetype slash = key.indexOf('/');
    const QString wantedSection = key.left(slash);
    const QString wantedKey = key.mid(slash + 1);
    QString section;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString read = QString::fromUtf8(line);
        const QString trimmed = read.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = read.indexOf('=');
        if (equals >= 0 && section == wantedSection && read.left(equals).trimmed() == wantedKey)
            return read.mid(equals + 1);
    }
    return {};
}

}

QString InstallConfig::value(const QString &key)
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    return valueIn(text, key);
}
