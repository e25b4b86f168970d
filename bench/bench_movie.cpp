// The help movie's first frame after F1: with the player module not yet
// loaded (the first movie of a run), against the same with it loaded (the
// next movie), on a real X display (an Xvfb of the run's own, with the xcb
// platform, where the first movie also makes the OpenGL share context) and
// on the offscreen one. A module once loaded stays for the run, so each
// figure pair comes from a fresh copy of this program run with --play, which
// plays a solid-colour movie twice and prints the two times in milliseconds.
#include "helpsystem/frmFlash.h"
#include "platform/MoviePlayer.h"
#include "SolidMovie.h"

#include "RatioReporter.h"
#include "XDisplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QColor Colour(200, 30, 90);

// The colour in the middle of the player: read from the X screen, as the
// farmer sees it, where there is one (a grab there would render the web view
// again at each look and slow it down), else grabbed from the player.
QColor playerMiddle(frmFlash *flash, const XDisplay *screen)
{
    MoviePlayer *player = flash->ShockwaveFlash1;
    if (screen)
        return screen->colourAt(player->mapToGlobal(player->rect().center()));
    const QImage shot = player->grab().toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(shot.rect().center());
}

// The time from asking for the movie to its colour in the middle of the player.
double playMs(const XDisplay *screen)
{
    QElapsedTimer clock;
    double ms = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *flash = qobject_cast<frmFlash *>(QApplication::activeModalWidget());
        if (!flash || !flash->isVisible())
            return;
        if (playerMiddle(flash, screen) == Colour) {
            ms = double(clock.nsecsElapsed()) / 1e6;
            flash->close();
        } else if (clock.elapsed() > 60000) {
            flash->close();
        }
    });
    poll.start(5);
    clock.start();
    showHelpMovie(nullptr, "movie.swf");
    return ms;
}

int play(int argc, char *argv[])
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    qputenv("VERDANTA_PROGRAM_FOLDER", folder.path().toUtf8());
    QFile::link(VERDANTA_MOVIE_MODULE, QDir(folder.path()).filePath("movieplayer.so"));
    QFile::link(VERDANTA_RUFFLE_DIR, QDir(folder.path()).filePath("ruffle"));
    QDir(folder.path()).mkpath("help");
    QFile movie(QDir(folder.path()).filePath("help/movie.swf"));
    if (!movie.open(QIODevice::WriteOnly) || movie.write(solidMovie(Colour)) < 0)
        return 1;
    movie.close();
    std::unique_ptr<XDisplay> screen;
    if (QGuiApplication::platformName() == "xcb")
        screen = std::make_unique<XDisplay>(qEnvironmentVariable("DISPLAY"));
    const double first = playMs(screen.get());
    const double next = playMs(screen.get());
    std::printf("%.3f %.3f\n", first, next);
    return first < 0 || next < 0 ? 1 : 0;
}

// The X display's name.
QString XDisplayName;
std::vector<double> NextMovies;
std::vector<double> NextMoviesOnX;

void firstMovie(benchmark::State &state, bool onX)
{
    std::vector<double> &next = onX ? NextMoviesOnX : NextMovies;
    for (auto _ : state) {
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", onX ? "xcb" : "offscreen");
        if (onX)
            env.insert("DISPLAY", XDisplayName);
        copy.setProcessEnvironment(env);
        copy.start(QCoreApplication::applicationFilePath(), {"--play"});
        if (!copy.waitForFinished(180000) || copy.exitCode() != 0) {
            state.SkipWithError("the movie did not play");
            return;
        }
        const QList<QByteArray> figures = copy.readAllStandardOutput().trimmed().split(' ');
        state.SetIterationTime(figures.value(0).toDouble() / 1000);
        next.push_back(figures.value(1).toDouble());
    }
}

void nextMovie(benchmark::State &state, const std::vector<double> &next)
{
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(next.at(i++ % next.size()) / 1000);
}

void MovieOnXWithModuleNotLoaded(benchmark::State &state) { firstMovie(state, true); }
void MovieOnXWithModuleLoaded(benchmark::State &state) { nextMovie(state, NextMoviesOnX); }
void MovieWithModuleNotLoaded(benchmark::State &state) { firstMovie(state, false); }
void MovieWithModuleLoaded(benchmark::State &state) { nextMovie(state, NextMovies); }

BENCHMARK(MovieOnXWithModuleNotLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(MovieOnXWithModuleLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(MovieWithModuleNotLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(MovieWithModuleLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--play")
        return play(argc, argv);
    QCoreApplication app(argc, argv);
    XDisplay display;
    if (!display.running())
        qFatal("cannot start Xvfb");
    XDisplayName = display.name();
    RatioReporter reporter({{"MovieOnXWithModuleNotLoaded", "On X: first frame after F1, the player module not yet loaded",
                             "MovieOnXWithModuleLoaded", "the same with the module loaded"},
                            {"MovieWithModuleNotLoaded", "Offscreen: first frame after F1, the player module not yet loaded",
                             "MovieWithModuleLoaded", "the same with the module loaded"}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
