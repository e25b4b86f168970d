// Showing a map: ChangeMap of a 4000 x 3000 aerial photo with 50 hotspots,
// against decoding the same file alone with Qt's image reader.
#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "platform/Database.h"
#include "platform/Fonts.h"

#include "Photo.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>


namespace {

constexpr int PhotoWidth = 4000;
constexpr int PhotoHeight = 3000;
constexpr int Hotspots = 50;

QString PhotoPath;
frmMain *Window = nullptr;

// Adds one map with 50 pastures to DB and writes its aerial photo into the program folder's maps
// directory, under the name the map row gives.
void addMap(const QString &folder)
{
    // The key returned by the insert becomes every pasture's MapIndex.
    const qint64 map = DB.insert("tblMap", {"MapName", "Image"}, {"Home", "Map1.jpg"});
    PhotoPath = QDir(folder).filePath("maps/Map1.jpg");
    writePhoto(PhotoPath, PhotoWidth, PhotoHeight);
    for (int i = 0; i < Hotspots; ++i) {
        // Lays out the hotspots in a grid of 10 x 5. For i = 13, x = 3 * 390 * 15 = 17550 and y =
        // 1 * 590 * 15 = 8850, and the box reaches x + 5700, y + 8700.
        const int x = (i % 10) * 390 * 15, y = (i / 10) * 590 * 15;
        DB.insert("tblPasture", {"MapIndex", "BoxIndex", "BoxName", "BoxColor", "BoxFontSize", "X1", "Y1", "X2", "Y2"},
                  {map, i, "P" + QString::number(i + 1), 65535, 12, x, y, x + 380 * 15, y + 580 * 15});
    }
    // The registry row is written before frmMain::load, so the window starts with this setting
    // already stored.
    DB.execute("INSERT INTO tblRegistry ([Section], [Key], [Value]) VALUES ('Setting', 'ShowBoxes', 'True')");
}

void DecodeWithImageReader(benchmark::State &state)
{
    // A limit of 0 turns off Qt's allocation cap, so the reader does not refuse the 4000 x 3000
    // photo.
    QImageReader::setAllocationLimit(0);
    for (auto _ : state) {
        QImageReader reader(PhotoPath);
        benchmark::DoNotOptimize(reader.read());
    }
}

void ChangeMap(benchmark::State &state)
{
    for (auto _ : state)
        Window->ChangeMap();
}

BENCHMARK(DecodeWithImageReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChangeMap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir settings;
    // Points the user and machine settings at the temporary folder and selects the offscreen
    // platform. These must be set before QApplication is built, because it reads them then.
    qputenv("XDG_CONFIG_HOME", QDir(settings.path()).filePath("user").toUtf8());
    qputenv("XDG_CONFIG_DIRS", QDir(settings.path()).filePath("machine").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    // The program folder is where the maps directory and the database live.
    qputenv("VERDANTA_PROGRAM_FOLDER", folder.path().toUtf8());
    QDir(folder.path()).mkpath("maps");

    QApplication app(argc, argv);
    QApplication::setApplicationName("Verdanta");
    installDesignFonts();

    QFile schema(VERDANTA_SCHEMA);
    if (!schema.open(QIODevice::ReadOnly))
        return 1;
    DBPath = QDir(folder.path()).filePath("selworth.kx2");
    Database::createFromScript(DBPath, QString::fromUtf8(schema.readAll()));
    DB = Database::open(DBPath, MainDatabaseKind);
    AppMode = QStringLiteral("Independent");
    addMap(folder.path());

    // Loading happens only after the database, mode and map are all in place; a null window ends
    // the run with exit code 1.
    Window = frmMain::load();
    if (!Window)
        return 1;
    Window->show();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"ChangeMap", "ChangeMap", "DecodeWithImageReader", "image reader decode", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The window is deleted before DB closes, so nothing it holds outlives the connection.
    delete Window;
    DB.close();
    return 0;
}
