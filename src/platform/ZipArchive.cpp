#include "platform/ZipArchive.h"
#include "platform/EngineError.h"
#include "platform/LateLibrary.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>

#include <cstdio>
#include <sys/stat.h>
#include <zip.h>

namespace {

// libzip, with the compression and crypto libraries it needs in turn, is
// loaded by the first backup, restore or help download.
struct LibZip
{
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_get_name) get_name = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_source_file) source_file = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_set_file_compression) set_file_compression = nullptr;
    bool loaded = false;
    QString failure;

    LibZip()
    {
        LateLibrary library("zip", 4);
        loaded = library.resolve(open, "zip_open")
               && library.resolve(discard, "zip_discard")
               && library.resolve(close, "zip_close")
               && library.resolve(file_get_external_attributes, "zip_file_get_external_attributes")
               && library.resolve(get_num_entries, "zip_get_num_entries")
               && library.resolve(get_name, "zip_get_name")
               && library.resolve(fopen_index, "zip_fopen_index")
               && library.resolve(fread, "zip_fread")
               && library.resolve(fclose, "zip_fclose")
               && library.resolve(stat_index, "zip_stat_index")
               && library.resolve(source_file, "zip_source_file")
               && library.resolve(source_free, "zip_source_free")
               && library.resolve(file_add, "zip_file_add")
               && library.resolve(set_file_compression, "zip_set_file_compression");
        failure = library.errorString();
    }
};

// A library that cannot be loaded fails every operation that needs it, with
// the run-time error of a library that would not load, naming it and why.
const LibZip &libzip()
{
    static const LibZip library;
    if (!library.loaded)
        throw EngineError(ZipArchive::CannotLoad, "Error in loading DLL: the zip library could not be loaded ("
                                                      + library.failure + ")");
    return library;
}

// Closes a read-only archive however the reading ends.
struct ReadArchive
{
    zip_t *za = nullptr;
    explicit ReadArchive(const QString &path)
    {
        int error = 0;
        za = libzip().open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    }
    ~ReadArchive()
    {
        if (za)
            libzip().discard(za);
    }
};

bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(QChar(0)))
        return false;
    if (name.size() > 1 && name.at(1) == ':')
        return false;
    QString path = name;
    if (path.endsWith('/'))
        path.chop(1);
    const QStringList parts = path.split('/');
    for (const QString &part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

bool isLink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (libzip().file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

int safeNames(zip_t *za, QStringList &names)
{
    names.clear();
    const zip_int64_t count = libzip().get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = libzip().get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            return ZipArchive::CannotRead;
        const QString name = QString::fromUtf8(raw);
        if (!isSafeName(name) || isLink(za, zip_uint64_t(i)))
            return ZipArchive::UnsafeEntry;
        names << name;
    }
    return ZipArchive::Success;
}

// Writes the entry's bytes, never more than its declared size: an entry that
// inflates past it is a damaged or hostile archive.
int copyEntry(zip_t *za, zip_uint64_t index, zip_uint64_t declaredSize, const QString &targetPath)
{
    zip_file_t *entry = libzip().fopen_index(za, index, 0);
    if (!entry)
        return ZipArchive::CannotRead;
    QFile out;
    int result = ZipArchive::Success;
    if (!createPrivately(out, targetPath)) {
        result = ZipArchive::CannotWrite;
    } else {
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        zip_uint64_t written = 0;
        for (;;) {
            const zip_int64_t n = libzip().fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                result = ZipArchive::CannotRead;
                break;
            }
            if (n == 0)
                break;
            if (zip_uint64_t(n) > declaredSize - written) {
                result = ZipArchive::Implausible;
                break;
            }
            if (out.write(buffer.constData(), n) != n) {
                result = ZipArchive::CannotWrite;
                break;
            }
            written += zip_uint64_t(n);
        }
        if (result == ZipArchive::Success && !out.flush())
            result = ZipArchive::CannotWrite;
        out.close();
    }
    libzip().fclose(entry);
    if (result != ZipArchive::Success)
        QFile::remove(targetPath);
    return result;
}

QString besideName(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + "/." + info.fileName() + ".part";
}

// zlib's own default level, as Info-ZIP's zip uses it: nearly the size of
// the best level in a fraction of its time.
constexpr zip_uint32_t DeflateLevel = 6;

// Pictures that are compressed already (JPEG, GIF) shrink by next to nothing
// and would take most of the time of a zip: they are stored as they are,
// everything else is deflated.
bool isCompressedAlready(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == "jpg" || suffix == "jpeg" || suffix == "gif";
}

// What deflate can make of the most repetitive input: no real entry, and no
// real archive as a whole, unpacks to more than this many times its size.
// Pictures are compressed already and stored, a database deflates some 10 to
// 60 times, and one that is mostly pages its deletions emptied (the engine
// zeroes them) comes near this ceiling; only a crafted archive passes it.
constexpr zip_uint64_t MaxRatio = 1032;

// The declared size of each of the files, after checking that they are
// sizes real entries have and that, all of them together, they fit on the
// target folder's disk.
int checkedSizes(zip_t *za, const QList<int> &files, const QString &archivePath, const QString &targetFolder,
                 QList<zip_uint64_t> &sizes)
{
    // The folder may be made only by the unpack itself.
    QDir existing(targetFolder);
    while (!existing.exists() && existing.cdUp()) {
    }
    const QStorageInfo disk(existing.absolutePath());
    const zip_uint64_t block = zip_uint64_t(std::max(disk.blockSize(), 1));
    const zip_uint64_t archiveSize = zip_uint64_t(QFileInfo(archivePath).size());
    zip_uint64_t total = 0;
    zip_uint64_t needed = 0;
    for (int i : files) {
        zip_stat_t stat;
        if (libzip().stat_index(za, zip_uint64_t(i), 0, &stat) != 0
            || (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
            return ZipArchive::CannotRead;
        if (stat.size / MaxRatio > stat.comp_size)
            return ZipArchive::Implausible;
        // Entries that share their compressed bytes each pass on their own.
        total += stat.size;
        if (total / MaxRatio > archiveSize)
            return ZipArchive::Implausible;
        sizes << stat.size;
        needed += (stat.size + block - 1) / block * block + block;
    }
    if (!disk.isValid() || needed > zip_uint64_t(std::max<qint64>(disk.bytesAvailable(), 0)))
        return ZipArchive::NoRoom;
    return ZipArchive::Success;
}

// The hidden part files that an unpack killed before its end left below the folder.
void removeLeftParts(const QString &folder)
{
    QDirIterator it(folder, {".*.part"}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}

int ZipArchive::zip(const QString &archivePath, const QString &baseFolder, const QStringList &names,
                    const QMap<QString, QString> &readFrom)
{
    const QDir base(baseFolder);
    const auto sourceOf = [&](const QString &name) { return readFrom.value(name, base.filePath(name)); };
    for (const QString &name : names)
        if (!QFileInfo(sourceOf(name)).isFile())
            return MissingFile;
    int error = 0;
    zip_t *za = libzip().open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return CannotOpen;
    for (const QString &name : names) {
        zip_source_t *source = libzip().source_file(za, QFile::encodeName(sourceOf(name)).constData(), 0, -1);
        if (!source) {
            libzip().discard(za);
            return CannotRead;
        }
        const zip_int64_t index =
            libzip().file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            libzip().source_free(source);
            libzip().discard(za);
            return CannotWrite;
        }
        const bool store = isCompressedAlready(name);
        if (libzip().set_file_compression(za, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                          store ? 0 : DeflateLevel)
            != 0) {
            libzip().discard(za);
            return CannotWrite;
        }
    }
    // libzip writes a temporary file and renames it into place only when it is complete.
    if (libzip().close(za) != 0) {
        libzip().discard(za);
        return CannotWrite;
    }
    return Success;
}

int ZipArchive::safeEntryNames(const QString &archivePath, QStringList &names)
{
    ReadArchive archive(archivePath);
    if (!archive.za)
        return CannotOpen;
    return safeNames(archive.za, names);
}

int ZipArchive::unzip(const QString &archivePath, const QString &targetFolder, bool overwrite)
{
    ReadArchive archive(archivePath);
    if (!archive.za)
        return CannotOpen;
    QStringList names;
    if (const int checked = safeNames(archive.za, names); checked != Success)
        return checked;

    const QDir target(targetFolder);
    QList<int> files;
    for (int i = 0; i < names.size(); ++i)
        if (!names[i].endsWith('/'))
            files << i;
    if (files.isEmpty())
        return NothingToDo;
    removeLeftParts(targetFolder);
    QList<zip_uint64_t> sizes;
    if (const int checked = checkedSizes(archive.za, files, archivePath, targetFolder, sizes); checked != Success)
        return checked;
    if (!overwrite)
        for (int i : files)
            if (QFileInfo::exists(target.filePath(names[i])))
                return FilesPresent;

    QStringList written;
    auto discard = [&written] {
        for (const QString &part : written)
            QFile::remove(part);
    };
    for (int k = 0; k < files.size(); ++k) {
        const QString path = target.filePath(names[files[k]]);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            discard();
            return CannotWrite;
        }
        const QString part = besideName(path);
        if (const int copied = copyEntry(archive.za, zip_uint64_t(files[k]), sizes[k], part); copied != Success) {
            discard();
            return copied;
        }
        written << part;
    }
    for (int k = 0; k < files.size(); ++k)
        if (!renameOver(written[k], target.filePath(names[files[k]]))) {
            discard();
            return CannotWrite;
        }
    return Success;
}
