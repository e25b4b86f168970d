#include "platform/MoviePlayerModule.h"
#include "RuffleFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSet>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QtEndian>

#include <algorithm>

namespace {

const QByteArray Scheme = "verdanta";

// Qt 6.4's fetch() refuses custom schemes while XMLHttpRequest serves them,
// and Ruffle loads its core and the movie through fetch().
const char *PlayerPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; }
ruffle-player { display: block; width: 100%; height: 100%; }</style>
<script>
(function () {
  const pageFetch = window.fetch;
  window.fetch = function (input, init) {
    const url = new URL(input instanceof Request ? input.url : String(input), document.baseURI);
    if (url.protocol !== "verdanta:")
      return pageFetch(input, init);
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

// An uncompressed copy of a Flash movie whose last frame stops it, so that it
// plays once: the player itself has no switch for looping. Anything else is
// given back unchanged.
QByteArray playOnce(const QByteArray &swf)
{
    if (swf.size() < 8 || !(swf.startsWith("FWS") || swf.startsWith("CWS")))
        return swf;
    const quint32 length = qFromLittleEndian<quint32>(swf.constData() + 4);
    QByteArray body = swf.mid(8);
    if (swf.startsWith("CWS")) {
        QByteArray sized(4, '\0');
        qToBigEndian<quint32>(length - 8, sized.data());
        body = qUncompress(sized + body);
    }
    if (body.isEmpty())
        return swf;
    const int rectBits = 5 + 4 * (quint8(body[0]) >> 3);
    qsizetype pos = (rectBits + 7) / 8 + 4;
    qsizetype lastShowFrame = -1;
    while (pos + 2 <= body.size()) {
        const quint16 header = qFromLittleEndian<quint16>(body.constData() + pos);
        const quint16 code = header >> 6;
        qsizetype size = 2;
        quint32 tagLength = header & 0x3f;
        if (tagLength == 0x3f) {
            if (pos + 6 > body.size())
                return swf;
            tagLength = qFromLittleEndian<quint32>(body.constData() + pos + 2);
            size = 6;
        }
        if (code == 0)
            break;
        if (code == ShowFrameTag)
            lastShowFrame = pos;
        pos += size + tagLength;
    }
    if (lastShowFrame < 0)
        return swf;
    // A DoAction of Stop (0x07) and the end of its actions (0x00).
    QByteArray stop(2, '\0');
    qToLittleEndian<quint16>(quint16(DoActionTag << 6 | 2), stop.data());
    stop.append('\x07').append('\0');
    body.insert(lastShowFrame, stop);
    QByteArray out = "FWS";
    out.append(swf[3]);
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(quint32(8 + body.size()), size.data());
    return out + size + body;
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

// Serves the page, the player's folder and the one movie of the moment.
class MovieSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QString movie;
    QString playerFolder;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QString path = job->requestUrl().path();
        if (path == "/index.html")
            return reply(job, path, PlayerPage);
        if (path == "/movie.swf") {
            QFile file(movie);
            if (!file.open(QIODevice::ReadOnly))
                return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return reply(job, path, playOnce(file.readAll()));
        }
        const QString rufflePrefix = "/ruffle/";
        const QString folder = QDir(playerFolder).absolutePath();
        const QString file = QDir::cleanPath(folder + "/" + path.mid(rufflePrefix.size()));
        if (!path.startsWith(rufflePrefix) || !file.startsWith(folder + "/"))
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        QFile part(file);
        if (!part.open(QIODevice::ReadOnly))
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        reply(job, path, part.readAll());
    }

private:
    static void reply(QWebEngineUrlRequestJob *job, const QString &path, const QByteArray &data)
    {
        auto *buffer = new QBuffer(job);
        buffer->setData(data);
        job->reply(mimeType(path), buffer);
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
        m_handler->movie = movie;
        m_handler->playerFolder = playerFolder;
        auto *view = new QWebEngineView(parent);
        view->setPage(new QWebEnginePage(m_profile, view));
        view->setContextMenuPolicy(Qt::NoContextMenu);
        view->load(QUrl(QString::fromLatin1(Scheme) + "://player/index.html"));
        return view;
    }

private:
    QSet<QString> m_soundFolders;
    QWebEngineProfile *m_profile = nullptr;
    MovieSchemeHandler *m_handler = nullptr;
};

#include "RufflePlayer.moc"
