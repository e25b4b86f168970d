// Starting the built program, and what it holds, against a bare Qt Widgets
// program built with the benchmarks (bare_window.cpp), both on the offscreen
// display and measured by the same preloaded probe (Probe.cpp):
// - start: from starting the program (the delivered database, the agreement
//   accepted) to its splash window painted, against the bare program's one
//   window painted;
// - memory: the resident size at the main window showing a 4000 x 3000 map,
//   against the bare program showing the same picture in a label.
#include "platform/Database.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include "Photo.h"
#include "RatioReporter.h"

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

// Runs a program under the probe until it has painted the window; gives the
// probe's figure, and the time it was started at.
long long probe(const QString &program, const QStringList &arguments, const QString &figure, const QString &window,
                long long &startedNs)
{
    const QString out = QDir(Surroundings->path()).filePath("probe");
    QFile::remove(out);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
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
    return result.readAll().toLongLong();
}

void start(benchmark::State &state, const QString &program)
{
    for (auto _ : state) {
        long long started = 0;
        const long long painted = probe(program, {}, "paint", {}, started);
        state.SetIterationTime(double(painted - started) / 1e9);
    }
}

void resident(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &window)
{
    double total = 0;
    for (auto _ : state) {
        long long started = 0;
        total += double(probe(program, arguments, "resident", window, started)) / 1e6;
        state.SetIterationTime(0.001);
    }
    state.counters["MB"] = total / double(state.iterations());
}

void StartBareWindow(benchmark::State &state) { start(state, VERDANTA_BARE_WINDOW); }
void StartProgram(benchmark::State &state) { start(state, VERDANTA_PROGRAM); }
void ResidentBareWindow(benchmark::State &state)
{
    resident(state, VERDANTA_BARE_WINDOW, {installationFile("maps/Map1.jpg")}, {});
}
void ResidentProgram(benchmark::State &state) { resident(state, VERDANTA_PROGRAM, {}, "frmMain"); }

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
    RatioReporter reporter({{"StartProgram", "Start to the splash window", "StartBareWindow",
                             "a bare Qt Widgets program to its window", 1.3},
                            {"ResidentProgram", "Resident size at the main window with a 4000 x 3000 map",
                             "ResidentBareWindow", "the bare program showing the picture in a label", 1.5, "MB"}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
