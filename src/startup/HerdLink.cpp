#include "startup/HerdLink.h"
#include "startup/Globals.h"

#include "platform/Database.h"
#include "platform/EngineError.h"

#include <QFile>

#include <sys/stat.h>

namespace {

constexpr int MaxIniItems = 101;

// Which file stands under a name, and how it was when last seen.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileIdentity identityOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// The herd file as it was just before HerdDB was opened: a file that takes
// the name between that look and the open is seen at the next look.
FileIdentity OpenedHerdFile;

// Reads the next item, or gives false at the end of the file. Items are
// separated by commas and line ends; a quoted item runs to the next quote and
// may hold commas; blanks before an item are skipped. The file is read item
// by item, so a damaged file is read no further than the items it may hold.
// The file is UTF-8 text, as every text file the program reads: separators
// are single bytes that never occur inside a longer character, so an item is
// gathered byte by byte and read as a whole.
bool nextItem(QIODevice &in, QString &item)
{
    char c = 0;
    do {
        if (!in.getChar(&c))
            return false;
    } while (c == ' ' || c == '\t');
    QByteArray bytes;
    if (c == '"') {
        while (in.getChar(&c) && c != '"')
            bytes += c;
        while (in.getChar(&c) && c != ',' && c != '\n') {
        }
        item = QString::fromUtf8(bytes);
        return true;
    }
    while (c != ',' && c != '\n') {
        bytes += c;
        if (!in.getChar(&c))
            break;
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    item = QString::fromUtf8(bytes);
    return true;
}

} // namespace

void ReadINI()
{
    QFile file(HerdIniPath);
    if (!file.exists())
        throw EngineError(ErrorNumber::FileNotFound, "File not found");
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(ErrorNumber::PathFileAccess, "Path/File access error");
    QStringList items;
    for (QString item; nextItem(file, item);) {
        if (items.size() == MaxIniItems)
            throw EngineError(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
        items << item;
    }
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

void OpenHerdDB()
{
    const FileIdentity seen = identityOf(HerdDBPath);
    try {
        HerdDB = Database::open(HerdDBPath, {.tables = {"Calves", "Cows", "Bulls"}, .readOnly = true});
    } catch (const EngineError &e) {
        // Opened for reading only, the file is refused as read-only only when
        // another program's unfinished write lies beside it.
        if (e.number() != ErrorNumber::ReadOnly)
            throw;
        throw EngineError(ErrorNumber::FileLocked, "Could not use '" + HerdDBPath + "'; file already in use.");
    }
    OpenedHerdFile = seen;
}

const Database &CurrentHerdDB()
{
    if (!HerdDB.isOpen() || !(identityOf(HerdDBPath) == OpenedHerdFile))
        OpenHerdDB();
    return HerdDB;
}
