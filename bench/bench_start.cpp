// Starting the built program, and what it holds, against a bare Qt Widgets
// program built with the benchmarks (bare_window.cpp), both measured by the
// same preloaded probe (Probe.cpp), on a real X display (an Xvfb of the
// run's own, with the xcb platform: what the farmer's screen costs, a
// graphics driver included) and on the offscreen display:
// - start: from starting the program (the delivered database, the agreement
//   accepted) to its splash window painted, against the bare program's one
//   window painted;
// - memory: the resident size at the main window showing a 4000 x 3000 map,
//   against the bare program showing the same picture in a label, its window
//   sized as the main window is.
#include "platform/Database.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include "Photo.h"
#include "RatioReporter.h"
#include "XDisplay.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <ctime>

namespace {

QTemporaryDir *Installation = nullptr;
QTemporaryDir *Surroundings = nullptr;
// The X display's name; empty for the offscreen one.
QString XDisplayName;
// The main window's outer size with the map, as the bare window takes it.
QStringList MainWindowSize;

QString installationFile(const QString &relative) { return QDir(Installation->path()).filePath(relative); }

// The delivered database with the agreement accepted and one map of a 4000 x 3000 photo.
void layOutInstallation()
{
    QFile schema(VERDANTA_SCHEMA);
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    QDir(Installation->path()).mkpath("maps");
    Database::createFromScript(installationFile("selworth.kx2"), QString::fromUtf8(schema.readAll()));
    QFile::copy(QString(VERDANTA_DATA_DIR) + "/verdanta.ini.example", installationFile("verdanta.ini"));
    DB = Database::open(installationFile("selworth.kx2"), MainDatabaseKind);
    SaveDBSetting("Setting", "AgreementAccepted", "True");
    DB.insert("tblMap", {"MapName", "Image"}, {"Home", "Map1.jpg"});
    DB.close();
    writePhoto(installationFile("maps/Map1.jpg"), 4000, 3000);
}

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Runs a program under the probe until it has painted the window, on the X
// display or the offscreen one; gives the probe's figure, and the time it was
// started at.
QByteArray probe(const QString &program, const QStringList &arguments, const QString &figure, const QString &window,
                 bool onX, long long &startedNs)
{
    const QString out = QDir(Surroundings->path()).filePath("probe");
    QFile::remove(out);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", onX ? "xcb" : "offscreen");
    if (onX)
        env.insert("DISPLAY", XDisplayName);
    env.insert("VERDANTA_PROGRAM_FOLDER", Installation->path());
    env.insert("XDG_CONFIG_HOME", QDir(Surroundings->path()).filePath("user"));
    env.insert("XDG_CONFIG_DIRS", QDir(Surroundings->path()).filePath("machine"));
    env.insert("LD_PRELOAD", VERDANTA_PROBE);
    env.insert("VERDANTA_PROBE", figure);
    env.insert("VERDANTA_PROBE_WINDOW", window);
    env.insert("VERDANTA_PROBE_OUT", out);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(arguments);
    startedNs = monotonicNs();
    process.start();
    if (!process.waitForFinished(60000))
        qFatal("%s did not show its window", qPrintable(program));
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly))
        qFatal("%s ended before its window: %s", qPrintable(program), process.readAllStandardError().constData());
    return result.readAll();
}

void start(benchmark::State &state, const QString &program, bool onX)
{
    for (auto _ : state) {
        long long started = 0;
        const long long painted = probe(program, {}, "paint", {}, onX, started).toLongLong();
        state.SetIterationTime(double(painted - started) / 1e9);
    }
}

void resident(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &window,
              bool onX)
{
    double total = 0;
    for (auto _ : state) {
        long long started = 0;
        total += double(probe(program, arguments, "resident", window, onX, started).toLongLong()) / 1e6;
        state.SetIterationTime(0.001);
    }
    state.counters["MB"] = total / double(state.iterations());
}

QStringList bareWindowArguments() { return QStringList{installationFile("maps/Map1.jpg")} + MainWindowSize; }

void StartBareWindowOnX(benchmark::State &state) { start(state, VERDANTA_BARE_WINDOW, true); }
void StartProgramOnX(benchmark::State &state) { start(state, VERDANTA_PROGRAM, true); }
void ResidentBareWindowOnX(benchmark::State &state)
{
    resident(state, VERDANTA_BARE_WINDOW, bareWindowArguments(), {}, true);
}
void ResidentProgramOnX(benchmark::State &state) { resident(state, VERDANTA_PROGRAM, {}, "frmMain", true); }
void StartBareWindow(benchmark::State &state) { start(state, VERDANTA_BARE_WINDOW, false); }
void StartProgram(benchmark::State &state) { start(state, VERDANTA_PROGRAM, false); }
void ResidentBareWindow(benchmark::State &state)
{
    resident(state, VERDANTA_BARE_WINDOW, bareWindowArguments(), {}, false);
}
void ResidentProgram(benchmark::State &state) { resident(state, VERDANTA_PROGRAM, {}, "frmMain", false); }

BENCHMARK(StartBareWindowOnX)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(StartProgramOnX)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(ResidentBareWindowOnX)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ResidentProgramOnX)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(StartBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(StartProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(ResidentBareWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ResidentProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir installation, surroundings;
    Installation = &installation;
    Surroundings = &surroundings;
    layOutInstallation();
    XDisplay display;
    if (!display.running())
        qFatal("cannot start Xvfb");
    XDisplayName = display.name();
    long long started = 0;
    MainWindowSize = QString::fromLatin1(probe(VERDANTA_PROGRAM, {}, "size", "frmMain", true, started)).split(' ');
    RatioReporter reporter(
        {{"StartProgramOnX", "On X: start to the splash window", "StartBareWindowOnX",
          "a bare Qt Widgets program to its window", 1.3},
         {"ResidentProgramOnX", "On X: resident size at the main window with a 4000 x 3000 map", "ResidentBareWindowOnX",
          "the bare program showing the picture in a label, sized as the main window", 1.5, "MB"},
         {"StartProgram", "Offscreen: start to the splash window", "StartBareWindow",
          "a bare Qt Widgets program to its window", 1.3},
         {"ResidentProgram", "Offscreen: resident size at the main window with a 4000 x 3000 map", "ResidentBareWindow",
          "the bare program showing the picture in a label, sized as the main window", 1.5, "MB"}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
