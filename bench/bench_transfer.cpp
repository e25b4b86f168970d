// Zipping the database with 50 map pictures, about 100 MB in all, and the
// files of ten farms (their records in one database and three aerial photos
// of 4000 x 3000 pixels), each against Info-ZIP's zip on the same files,
// which stores JPEG and GIF pictures as they are (-n); storing and retrieving a 100 MB file
// over loopback FTPS against the curl command line on the same server; and
// the memory that verifying a 512 MB update and listing a folder of 100,000
// long names take at their peak, against holding the file or the listing once.
#include "Farm.h"
#include "FtpServer.h"
#include "Photo.h"
#include "RatioReporter.h"

#include "platform/Database.h"
#include "platform/FtpClient.h"
#include "platform/UpdateSignature.h"
#include "platform/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int Pictures = 50;
constexpr qint64 PictureBytes = 2 * 1024 * 1024;
constexpr qint64 TransferBytes = 100 * 1024 * 1024;
constexpr qint64 UpdateBytes = 512 * 1024 * 1024;
constexpr int ListedNames = 100000;
// A public key of the published Ed25519 test vectors: verifying against it
// hashes the whole update, whatever the signature.
const QString TestVectorKey = QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a")
                                  .toBase64();

QTemporaryDir *Folder = nullptr;
FtpServer *Server = nullptr;
QStringList Names;
// The ten farms' files, in a folder of their own.
QString FarmsFolder;
QStringList FarmNames;

// Photographs hardly compress; random bytes stand in for them.
void writeRandomFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QRandomGenerator random(11);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        file.write(block);
    }
}

QString path(const QString &name) { return QDir(Folder->path()).filePath(name); }

void run(const QString &program, const QStringList &arguments)
{
    if (QProcess::execute(program, arguments) != 0)
        std::exit(1);
}

// The peak of the resident memory from here on: the kernel forgets the
// earlier peak, and the figure is taken above what is resident now.
class MemoryPeak
{
public:
    MemoryPeak()
    {
        QFile clear("/proc/self/clear_refs");
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            std::exit(1);
        clear.close();
        m_start = kilobytes("VmRSS:");
    }
    double megabytesAbove() const { return double(kilobytes("VmHWM:") - m_start) / 1024; }

private:
    static qint64 kilobytes(const QByteArray &field)
    {
        QFile status("/proc/self/status");
        status.open(QIODevice::ReadOnly);
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }
    qint64 m_start = 0;
};

void VerifyUpdate(benchmark::State &state)
{
    double peak = 0;
    for (auto _ : state) {
        const MemoryPeak memory;
        QFile update(path("update.exe"));
        update.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(isSignedBy(update.handle(), "update.exe", path("update.exe.sig"), TestVectorKey));
        peak = std::max(peak, memory.megabytesAbove());
    }
    state.counters["MB"] = peak;
}

void ReadUpdateOnce(benchmark::State &state)
{
    double peak = 0;
    for (auto _ : state) {
        const MemoryPeak memory;
        QFile file(path("update.exe"));
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().size());
        peak = std::max(peak, memory.megabytesAbove());
    }
    state.counters["MB"] = peak;
}

void ListLongNames(benchmark::State &state)
{
    FtpClient ftp;
    ftp.Login(Server->host(), FtpServer::User, FtpServer::Password);
    ftp.setRemoteFolder("listed");
    double peak = 0;
    for (auto _ : state) {
        const MemoryPeak memory;
        ftp.List();
        qint64 names = 0;
        ftp.walkListing([&names](const QString &) { ++names; });
        if (names != ListedNames)
            std::exit(1);
        peak = std::max(peak, memory.megabytesAbove());
    }
    ftp.Logout();
    state.counters["MB"] = peak;
}

void ReadListingOnce(benchmark::State &state)
{
    run("curl", {"-s", "--ssl-reqd", "--cacert", Server->caFile(), "-u",
                 QString(FtpServer::User) + ":" + FtpServer::Password, "-l", "-o", path("listing.txt"),
                 "ftp://" + Server->host() + "/listed/"});
    double peak = 0;
    for (auto _ : state) {
        const MemoryPeak memory;
        QFile file(path("listing.txt"));
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().size());
        peak = std::max(peak, memory.megabytesAbove());
    }
    state.counters["MB"] = peak;
}

void zipWithLibzip(benchmark::State &state, const QString &folder, const QStringList &names)
{
    const QString archive = QDir(folder).filePath("ours.zip");
    for (auto _ : state) {
        QFile::remove(archive);
        if (ZipArchive::zip(archive, folder, names) != ZipArchive::Success)
            std::exit(1);
    }
}

void zipWithInfoZip(benchmark::State &state, const QString &folder, const QStringList &names)
{
    QDir::setCurrent(folder);
    for (auto _ : state) {
        QFile::remove("theirs.zip");
        run("zip", QStringList{"-q", "-n", ".jpg:.jpeg:.gif", "theirs.zip"} + names);
    }
}

void ZipWithLibzip(benchmark::State &state) { zipWithLibzip(state, Folder->path(), Names); }
void ZipWithInfoZip(benchmark::State &state) { zipWithInfoZip(state, Folder->path(), Names); }
void ZipFarmsWithLibzip(benchmark::State &state) { zipWithLibzip(state, FarmsFolder, FarmNames); }
void ZipFarmsWithInfoZip(benchmark::State &state) { zipWithInfoZip(state, FarmsFolder, FarmNames); }

// Ten farms' records on the same three maps, with their aerial photos.
void writeTenFarms()
{
    FarmsFolder = path("farms");
    QDir(FarmsFolder).mkpath("maps");
    const QString database = FarmsFolder + "/selworth.kx2";
    QFile schema(VERDANTA_SCHEMA);
    schema.open(QIODevice::ReadOnly);
    Database::createFromScript(database, QString::fromUtf8(schema.readAll()));
    {
        Database db = Database::open(database, MainDatabaseKind);
        stockFarm(db, 10);
        db.close();
    }
    FarmNames << "selworth.kx2";
    for (int map = 1; map <= 3; ++map) {
        FarmNames << "maps/Map" + QString::number(map) + ".jpg";
        writePhoto(FarmsFolder + "/" + FarmNames.last(), 4000, 3000);
    }
}

void StoreAndRetrieve(benchmark::State &state)
{
    FtpClient ftp;
    ftp.Login(Server->host(), FtpServer::User, FtpServer::Password);
    ftp.setTransferType(FtpClient::TypeBinary);
    for (auto _ : state) {
        ftp.Store("big.bin", path("big.bin"));
        ftp.Retrieve("big.bin", path("back.bin"));
    }
    ftp.Logout();
}

void StoreAndRetrieveWithCurl(benchmark::State &state)
{
    const QString url = "ftp://" + Server->host() + "/big-curl.bin";
    const QStringList common = {"-s", "--ssl-reqd", "--cacert", Server->caFile(), "-u",
                                QString(FtpServer::User) + ":" + FtpServer::Password};
    for (auto _ : state) {
        run("curl", common + QStringList{"-T", path("big.bin"), url});
        run("curl", common + QStringList{"-o", path("back-curl.bin"), url});
    }
}

BENCHMARK(ZipWithInfoZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ZipWithLibzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ZipFarmsWithInfoZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ZipFarmsWithLibzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(StoreAndRetrieveWithCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(StoreAndRetrieve)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(ReadUpdateOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(VerifyUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ReadListingOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(ListLongNames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    QDir(folder.path()).mkpath("maps");
    writeRandomFile(path("selworth.kx2"), 4 * 1024 * 1024);
    Names << "selworth.kx2";
    for (int i = 1; i <= Pictures; ++i) {
        Names << "maps/Map" + QString::number(i) + ".jpg";
        writeRandomFile(path(Names.last()), PictureBytes);
    }
    writeTenFarms();
    writeRandomFile(path("big.bin"), TransferBytes);
    writeRandomFile(path("update.exe"), UpdateBytes);
    QFile signature(path("update.exe.sig"));
    signature.open(QIODevice::WriteOnly);
    signature.write(QByteArray(UpdateSignatureBytes, 0));
    signature.close();

    FtpServer server;
    Server = &server;
    if (!server.running())
        return 1;
    const QString listed = server.file("listed");
    QDir().mkpath(listed);
    for (int i = 0; i < ListedNames; ++i)
        QFile(listed + QString("/%1-").arg(i, 6, 10, QChar('0')) + QString(193, 'n')).open(QIODevice::WriteOnly);
    // The program's client verifies the server against the test certificate.
    qputenv("VERDANTA_PROGRAM_FOLDER", folder.path().toUtf8());
    QFile ini(path("verdanta.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Transfer]\nCAFile=" + QFile::encodeName(server.caFile()) + "\n");
    ini.close();

    benchmark::Initialize(&argc, argv);
    // Transfers compare throughput: a ratio of time at 1.1 or less is 0.9 times curl's speed or more.
    RatioReporter reporter({{"ZipWithLibzip", "Zip of the database and 50 pictures", "ZipWithInfoZip",
                             "Info-ZIP zip -n .jpg:.jpeg:.gif on the same files", 1.2},
                            {"ZipFarmsWithLibzip", "Zip of ten farms' files", "ZipFarmsWithInfoZip",
                             "Info-ZIP zip -n .jpg:.jpeg:.gif on the same files", 1.2},
                            {"StoreAndRetrieve", "Store and retrieve of 100 MB", "StoreAndRetrieveWithCurl",
                             "the curl command line on the same server", 1.1},
                            // Memory: a ratio of 1.1 or less holds the file, or the listing, about once.
                            {"VerifyUpdate", "Peak memory verifying a 512 MB update", "ReadUpdateOnce",
                             "the update read into memory once", 1.1, "MB"},
                            {"ListLongNames", "Peak memory listing 100,000 names of 200 bytes", "ReadListingOnce",
                             "the listing read into memory once", 1.1, "MB"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
