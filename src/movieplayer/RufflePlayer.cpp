#include "platform/MoviePlayerModule.h"
#include "RuffleFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLibraryInfo>
#include <QPointer>
#include <QSet>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <utility>
#include <zlib.h>

namespace {

const QByteArray Scheme = "verdanta";
const QUrl PlayerPageUrl(QString::fromLatin1(Scheme) + "://player/index.html");

// Qt 6.4's fetch() refuses custom schemes while XMLHttpRequest serves them,
// and Ruffle loads its core and the movie through fetch(). A movie is code
// from the server: whatever else it asks for is refused here, and by the web
// engine itself.
const char *PlayerPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; }
ruffle-player { display: block; width: 100%; height: 100%; }</style>
<script>
(function () {
  window.fetch = function (input, init) {
    const url = new URL(input instanceof Request ? input.url : String(input), document.baseURI);
    if (url.protocol !== "verdanta:")
      return Promise.reject(new TypeError("Refused " + url.href));
    return new Promise(function (resolve, reject) {
      const request = new XMLHttpRequest();
      request.open("GET", url.href);
      request.responseType = "arraybuffer";
      request.onload = function () {
        const response = new Response(request.response, {status: 200,
          headers: {"Content-Type": request.getResponseHeader("Content-Type") || ""}});
        Object.defineProperty(response, "url", {value: url.href});
        resolve(response);
      };
      request.onerror = function () { reject(new TypeError("Cannot load " + url.href)); };
      request.send();
    });
  };
})();
window.RufflePlayer = {config: {polyfills: false}};
</script>
<script src="ruffle/ruffle.js"></script>
</head><body><script>
const player = window.RufflePlayer.newest().createPlayer();
document.body.appendChild(player);
player.ruffle().load({url: "movie.swf", autoplay: "on", unmuteOverlay: "hidden", letterbox: "off",
  splashScreen: false, allowScriptAccess: false, contextMenu: "off", allowNetworking: "none",
  upgradeToHttps: false, warnOnUnsupportedContent: false, preferredRenderer: "canvas"});
</script></body></html>
)";

// The published Flash file format: tag headers of a 10-bit code and a 6-bit
// length, the length 0x3f meaning a 32-bit length follows.
constexpr quint16 ShowFrameTag = 1;
constexpr quint16 DoActionTag = 12;

// Inflates the zlib stream that follows the file's header into out, stopping
// where out is full: a player reads no further than the declared length.
bool inflateInto(QFile &file, QByteArray &out, qsizetype at)
{
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef *>(out.data() + at);
    stream.avail_out = uInt(out.size() - at);
    int status = Z_OK;
    while (status == Z_OK && stream.avail_out > 0) {
        if (stream.avail_in == 0) {
            const qint64 n = file.read(chunk.data(), chunk.size());
            if (n <= 0)
                break;
            stream.next_in = reinterpret_cast<Bytef *>(chunk.data());
            stream.avail_in = uInt(n);
        }
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const qsizetype end = out.size() - qsizetype(stream.avail_out);
    inflateEnd(&stream);
    out.truncate(end);
    return status == Z_OK || status == Z_STREAM_END;
}

// A DoAction of Stop (0x07) and the end of its actions (0x00).
constexpr char StopAction[] = {char(DoActionTag << 6 | 2), char(DoActionTag >> 2), '\x07', '\0'};
constexpr qsizetype StopSize = sizeof(StopAction);

// The offset of the last ShowFrame tag of an uncompressed movie, -1 when none.
qsizetype lastShowFrame(const QByteArray &swf)
{
    const int rectBits = 5 + 4 * (quint8(swf[8]) >> 3);
    qsizetype pos = 8 + (rectBits + 7) / 8 + 4;
    qsizetype last = -1;
    while (pos + 2 <= swf.size()) {
        const quint16 header = qFromLittleEndian<quint16>(swf.constData() + pos);
        const quint16 code = header >> 6;
        qsizetype size = 2;
        quint32 tagLength = header & 0x3f;
        if (tagLength == 0x3f) {
            if (pos + 6 > swf.size())
                return last;
            tagLength = qFromLittleEndian<quint32>(swf.constData() + pos + 2);
            size = 6;
        }
        if (code == 0)
            break;
        if (code == ShowFrameTag)
            last = pos;
        pos += size + tagLength;
    }
    return last;
}

// An uncompressed copy of a Flash movie whose last frame stops it, so that it
// plays once: the player itself has no switch for looping. The copy is the
// one and only: inflated, or read, into place with room for the stop, its
// length bounded by what a help movie may declare. Empty for a file that is
// no such movie, which is not played.
QByteArray playOnce(QFile &file)
{
    const QByteArray header = file.read(8);
    const quint32 length = declaredMovieLength(header);
    if (length <= 9 || length > MaxMovieLength)
        return {};
    QByteArray swf(qsizetype(length) + StopSize, Qt::Uninitialized);
    std::copy(header.begin(), header.end(), swf.begin());
    swf.truncate(length);
    if (header.startsWith("CWS")) {
        if (!inflateInto(file, swf, 8))
            return {};
    } else {
        swf.truncate(8 + std::max<qint64>(file.read(swf.data() + 8, length - 8), 0));
    }
    if (swf.size() <= 9)
        return {};
    swf[0] = 'F';
    if (const qsizetype at = lastShowFrame(swf); at >= 0)
        swf.insert(at, StopAction, StopSize);
    qToLittleEndian<quint32>(quint32(swf.size()), swf.data() + 4);
    return swf;
}

QByteArray mimeType(const QString &path)
{
    if (path.endsWith(".html"))
        return "text/html";
    if (path.endsWith(".js"))
        return "text/javascript";
    if (path.endsWith(".wasm"))
        return "application/wasm";
    if (path.endsWith(".swf"))
        return "application/x-shockwave-flash";
    return "application/octet-stream";
}

// Serves the page, the player's folder and the one movie of the moment, each
// file from the file itself: what a page asks for many times costs no more
// memory than asked once.
class MovieSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QString playerFolder;

    // The movie is made ready away from the window, which goes on answering
    // meanwhile; a movie still being made for an earlier window is dropped.
    void setMovie(const QString &path)
    {
        m_waiting.clear();
        m_movie = std::make_unique<QFutureWatcher<QByteArray>>();
        connect(m_movie.get(), &QFutureWatcherBase::finished, this, [this] {
            for (const QPointer<QWebEngineUrlRequestJob> &job : std::exchange(m_waiting, {}))
                if (job)
                    replyMovie(job);
        });
        m_movie->setFuture(QtConcurrent::run([path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? playOnce(file) : QByteArray();
        }));
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QString path = job->requestUrl().path();
        if (path == "/index.html")
            return reply(job, path, PlayerPage);
        if (path == "/movie.swf" && !m_movie->isFinished())
            return m_waiting.append(job);
        if (path == "/movie.swf")
            return replyMovie(job);
        const QString rufflePrefix = "/ruffle/";
        const QString folder = QDir(playerFolder).absolutePath();
        const QString file = QDir::cleanPath(folder + "/" + path.mid(rufflePrefix.size()));
        if (!path.startsWith(rufflePrefix) || !file.startsWith(folder + "/"))
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        auto *part = new QFile(file, job);
        if (!part->open(QIODevice::ReadOnly))
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        job->reply(mimeType(path), part);
    }

private:
    // The one copy of the movie is shared by every reply.
    void replyMovie(QWebEngineUrlRequestJob *job)
    {
        const QByteArray movie = m_movie->result();
        if (movie.isEmpty())
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        reply(job, "/movie.swf", movie);
    }

    static void reply(QWebEngineUrlRequestJob *job, const QString &path, const QByteArray &data)
    {
        auto *buffer = new QBuffer(job);
        buffer->setData(data);
        job->reply(mimeType(path), buffer);
    }

    std::unique_ptr<QFutureWatcher<QByteArray>> m_movie;
    QList<QPointer<QWebEngineUrlRequestJob>> m_waiting;
};

// The web engine itself fetches nothing but the program's own scheme,
// whatever a movie asks for and however it asks.
class OwnSchemeOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.requestUrl().scheme() != QLatin1String(Scheme))
            info.block(true);
    }
};

// The player's page: it shows no file dialog and goes nowhere but to itself;
// it opens no window either, as a page that makes none.
class MoviePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return isMainFrame && type == NavigationTypeTyped && url == PlayerPageUrl;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        return {};
    }
};

// Where the web engine looks for its helper program, in its order: only the
// folder the environment names when it names one.
QStringList helperProgramCandidates()
{
    const QString name = QStringLiteral("QtWebEngineProcess");
    if (const QString named = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH"); !named.isEmpty())
        return {named};
    return {QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/" + name,
            QCoreApplication::applicationDirPath() + "/" + name};
}

QString sha256Of(QFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Every file of Ruffle that the page loads, as the build laid it out.
QString playerFolderFault(const QString &playerFolder)
{
    if (!QFileInfo(playerFolder).isDir())
        return "the movie player's folder \"" + playerFolder + "\" is missing";
    for (const RufflePart &part : RuffleParts) {
        const QString path = playerFolder + "/" + part.name;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "the movie player's file \"" + path + "\" is missing";
        if (file.size() != part.size || sha256Of(file) != QLatin1String(part.sha256))
            return "the movie player's file \"" + path + "\" is damaged";
    }
    return {};
}

// An off-the-record profile of the program's own.
QWebEngineProfile *makeProfile()
{
    auto *profile = new QWebEngineProfile(qApp);
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    profile->setUrlRequestInterceptor(new OwnSchemeOnly(profile));
    return profile;
}

} // namespace

// Ruffle in a web view, its files and the movie served by the module itself
// under the "verdanta" scheme, so nothing is fetched from outside.
class RufflePlayer : public QObject, public MoviePlayerModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MoviePlayerModule_iid)
    Q_INTERFACES(MoviePlayerModule)

public:
    RufflePlayer()
    {
        // The web engine learns its schemes when its first profile is made,
        // which is after this module has been loaded.
        QWebEngineUrlScheme scheme(Scheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }

    QString fault(const QString &playerFolder) override
    {
        const QStringList helpers = helperProgramCandidates();
        if (std::none_of(helpers.begin(), helpers.end(), [](const QString &path) { return QFileInfo::exists(path); }))
            return "the web engine's helper program \"" + helpers.first() + "\" is missing";
        // Checked once for each folder: reading the whole player takes a while.
        if (m_soundFolders.contains(playerFolder))
            return {};
        const QString broken = playerFolderFault(playerFolder);
        if (broken.isEmpty())
            m_soundFolders.insert(playerFolder);
        return broken;
    }

    QWidget *play(const QString &movie, const QString &playerFolder, QWidget *parent) override
    {
        if (!m_profile) {
            m_profile = makeProfile();
            m_handler = new MovieSchemeHandler(m_profile);
            m_profile->installUrlSchemeHandler(Scheme, m_handler);
        }
        m_handler->setMovie(movie);
        m_handler->playerFolder = playerFolder;
        auto *view = new QWebEngineView(parent);
        view->setPage(new MoviePage(m_profile, view));
        view->setContextMenuPolicy(Qt::NoContextMenu);
        view->load(PlayerPageUrl);
        return view;
    }

private:
    QSet<QString> m_soundFolders;
    QWebEngineProfile *m_profile = nullptr;
    MovieSchemeHandler *m_handler = nullptr;
};

#include "RufflePlayer.moc"
