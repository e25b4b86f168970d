// Zipping the database with 50 map pictures, about 100 MB in all, against
// Info-ZIP's zip on the same files; and storing and retrieving a 100 MB file
// over loopback FTPS against the curl command line on the same server.
#include "RatioReporter.h"
#include "FtpServer.h"

#include "platform/FtpClient.h"
#include "platform/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

namespace {

constexpr int Pictures = 50;
constexpr qint64 PictureBytes = 2 * 1024 * 1024;
constexpr qint64 TransferBytes = 100 * 1024 * 1024;

QTemporaryDir *Folder = nullptr;
FtpServer *Server = nullptr;
QStringList Names;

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

void ZipWithLibzip(benchmark::State &state)
{
    for (auto _ : state) {
        QFile::remove(path("ours.zip"));
        if (ZipArchive::zip(path("ours.zip"), Folder->path(), Names) != ZipArchive::Success)
            std::exit(1);
    }
}

void ZipWithInfoZip(benchmark::State &state)
{
    QDir::setCurrent(Folder->path());
    for (auto _ : state) {
        QFile::remove(path("theirs.zip"));
        run("zip", QStringList{"-q", "theirs.zip"} + Names);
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
BENCHMARK(StoreAndRetrieveWithCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(StoreAndRetrieve)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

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
    writeRandomFile(path("big.bin"), TransferBytes);

    FtpServer server;
    Server = &server;
    if (!server.running())
        return 1;
    // The program's client verifies the server against the test certificate.
    qputenv("VERDANTA_PROGRAM_FOLDER", folder.path().toUtf8());
    QSettings(path("verdanta.ini"), QSettings::IniFormat).setValue("Transfer/CAFile", server.caFile());

    benchmark::Initialize(&argc, argv);
    // Transfers compare throughput: a ratio of time at 1.1 or less is 0.9 times curl's speed or more.
    RatioReporter reporter({{"ZipWithLibzip", "Zip of the database and 50 pictures", "ZipWithInfoZip",
                             "Info-ZIP zip on the same files", 1.2},
                            {"StoreAndRetrieve", "Store and retrieve of 100 MB", "StoreAndRetrieveWithCurl",
                             "the curl command line on the same server", 1.1}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
