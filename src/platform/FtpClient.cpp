#include "platform/FtpClient.h"

#include "platform/EngineError.h"
#include "platform/InstallConfig.h"
#include "platform/LateLibrary.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <thread>

namespace {

static_assert(CURL_LAST < FtpClient::Stopped, "the client's own numbers, from Stopped on, lie above libcurl's");
constexpr qint64 ProgressIntervalMs = 20;

// libcurl, with the thirty-odd libraries it needs in turn, is loaded by the
// first login.
struct Curl
{
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_global_cleanup) global_cleanup = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_version_info) version_info = nullptr;

    Curl()
    {
        LateLibrary library("curl", 4);
        if (!(library.resolve(global_init, "curl_global_init") && library.resolve(global_cleanup, "curl_global_cleanup")
              && library.resolve(easy_init, "curl_easy_init") && library.resolve(easy_setopt, "curl_easy_setopt")
              && library.resolve(easy_perform, "curl_easy_perform") && library.resolve(easy_getinfo, "curl_easy_getinfo")
              && library.resolve(easy_strerror, "curl_easy_strerror") && library.resolve(easy_cleanup, "curl_easy_cleanup")
              && library.resolve(slist_append, "curl_slist_append")
              && library.resolve(slist_free_all, "curl_slist_free_all")
              && library.resolve(version_info, "curl_version_info")))
            throw EngineError(CURLE_FAILED_INIT, "Login failed: the FTP client could not start (" + library.errorString() + ")");
        global_init(CURL_GLOBAL_DEFAULT);
    }
    ~Curl() { global_cleanup(); }
};

// Loads libcurl at the first call; a failure is thrown, and the next call tries again.
const Curl &curl()
{
    static const Curl loaded;
    return loaded;
}

std::atomic<bool> StopAll = false;

// libcurl before 8.9.0 can lose the last TLS record of an upload under TLS
// 1.3 (the data connection is closed before the record has left), and
// servers such as vsftpd then keep a cut file or answer 426. With those
// versions every connection keeps to TLS 1.2, which loses nothing.
constexpr unsigned int UploadsWholeUnderTls13 = 0x080900;

long tlsVersions()
{
    if (curl().version_info(CURLVERSION_NOW)->version_num < UploadsWholeUnderTls13)
        return long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2);
    return CURL_SSLVERSION_TLSv1_2;
}

// Far beyond the longest name a file system allows: such a line is no entry,
// and is dropped as it arrives rather than held.
constexpr qsizetype LongestName = 1024;
constexpr qsizetype ListingBlock = 1 << 20;

// The names of a listing as they arrive: a line is kept or dropped once it
// is whole, so only the kept names and one line are ever held.
struct ListingReader
{
    QList<QRegularExpression> patterns;
    std::vector<QByteArray> *kept = nullptr;
    QByteArray line;
    bool tooLong = false;

    void take(const char *data, qsizetype size)
    {
        for (const char *end = data + size; data < end;) {
            const char *feed = static_cast<const char *>(std::memchr(data, '\n', size_t(end - data)));
            const char *stop = feed ? feed : end;
            if (!tooLong && line.size() + (stop - data) <= LongestName)
                line.append(data, stop - data);
            else
                tooLong = true;
            data = stop;
            if (feed) {
                endLine();
                ++data;
            }
        }
    }

    void endLine()
    {
        if (!tooLong) {
            line.replace("\r", "");
            const QString name = QString::fromUtf8(line);
            bool keep = patterns.isEmpty();
            for (const QRegularExpression &pattern : patterns)
                keep = keep || pattern.match(name).hasMatch();
            if (keep && !name.isEmpty()) {
                if (kept->empty() || kept->back().size() + line.size() + 1 > ListingBlock) {
                    kept->emplace_back();
                    kept->back().reserve(ListingBlock);
                }
                kept->back().append(line).append('\n');
            }
        }
        line.clear();
        tooLong = false;
    }
};

size_t readListing(char *data, size_t size, size_t count, void *reader)
{
    static_cast<ListingReader *>(reader)->take(data, qsizetype(size * count));
    return size * count;
}

// The file fetched, and the most it may grow to (negative: no bound).
struct Fetched
{
    QFile *file;
    qint64 maxBytes;
    bool tooLarge = false;
};

size_t writeTo(char *data, size_t size, size_t count, void *target)
{
    auto *fetched = static_cast<Fetched *>(target);
    const qint64 n = qint64(size * count);
    if (fetched->maxBytes >= 0 && fetched->file->size() + n > fetched->maxBytes) {
        fetched->tooLarge = true;
        return 0;
    }
    return size_t(fetched->file->write(data, n));
}

size_t ignore(char *, size_t size, size_t count, void *)
{
    return size * count;
}

bool plainFtpAllowed(const QString &host)
{
    const QStringList hosts = InstallConfig::value("Transfer/PlainFtpHosts").split(',', Qt::SkipEmptyParts);
    for (const QString &allowed : hosts)
        if (allowed.trimmed().compare(host, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A remote name must stay a name: no folder part, nothing that ends the command line.
void checkName(const QString &name)
{
    if (name.isEmpty() || name.contains('/') || name.contains('\r') || name.contains('\n'))
        throw EngineError(FtpClient::LocalFile, "Invalid remote file name");
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// QFile::remove() keeps a file whose last write failed (a full disk), so the
// file is closed first and removed by its name.
void discard(QFile &file, const QString &path)
{
    file.close();
    QFile::remove(path);
}

}

FtpClient::FtpClient(Limits limits) : m_limits(limits) {}

FtpClient::FtpClient() : FtpClient(Limits{}) {}

void FtpClient::setStopped(bool stopped)
{
    StopAll = stopped;
}

FtpClient::~FtpClient()
{
    if (m_curl)
        curl().easy_cleanup(m_curl);
}

QByteArray FtpClient::urlOf(const QString &name) const
{
    QByteArray url = "ftp://" + m_host.toUtf8() + "/";
    if (!m_folder.isEmpty()) {
        for (const QString &part : m_folder.split('/', Qt::SkipEmptyParts))
            url += QUrl::toPercentEncoding(part) + "/";
    }
    return url + QUrl::toPercentEncoding(name);
}

void FtpClient::prepare()
{
    if (StopAll)
        throw EngineError(Stopped, "Transfer stopped: the program is ending");
    if (!m_curl)
        throw EngineError(NotLoggedIn, "Not logged in");
    CURL *c = m_curl;
    curl().easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl().easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl().easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl().easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
        curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, ignore);
    curl().easy_setopt(c, CURLOPT_READFUNCTION, nullptr);
    m_sent = nullptr;
    curl().easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    m_errorBuffer[0] = 0;
    m_method = 0;
    m_lastBytes = -1;
}

// libcurl works on a thread of its own while the window thread waits in an
// event loop, so the window paints and answers all through a transfer.
// Progress reaches the window thread through the relay, which lives as long
// as the operation: what it did not deliver goes with it.
void FtpClient::perform(const char *operation)
{
    QObject relay;
    QEventLoop waiting;
    m_relay = &relay;
    m_lastReport.invalidate();
    m_ended = Ended::No;
    m_samples = {{0, 0}};
    m_operationClock.start();
    CURLcode code = CURLE_OK;
    std::thread worker([this, &code, &waiting] {
        code = curl().easy_perform(m_curl);
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    worker.join();
    QCoreApplication::sendPostedEvents(&relay, QEvent::MetaCall);
    m_relay = nullptr;
    if (code == CURLE_OK)
        return;
    if (m_ended == Ended::Stopped)
        throw EngineError(Stopped, QString("%1 stopped: the program is ending").arg(operation));
    if (m_ended == Ended::Stalled)
        throw EngineError(Stalled, QString("%1 failed: the server moved less than %2 KB in %3 seconds")
                                             .arg(operation).arg(StallBytes / 1024).arg(m_limits.stall));
    if (m_ended == Ended::ReadFailed)
        throw EngineError(LocalFile, QString("%1 failed: the file %2 could not be read")
                                         .arg(operation, QFileInfo(m_sent->fileName()).fileName()));
    QString text = QString::fromUtf8(curl().easy_strerror(code));
    if (m_errorBuffer[0])
        text += ": " + QString::fromUtf8(m_errorBuffer).trimmed();
    throw EngineError(int(code), QString("%1 failed: %2").arg(operation, text));
}

void FtpClient::Login(const QString &host, const QString &user, const QString &password)
{
    Logout();
    m_host = host;
    m_folder.clear();
    m_curl = curl().easy_init();
    if (!m_curl)
        throw EngineError(CURLE_FAILED_INIT, "Login failed: the FTP client could not start");
    CURL *c = m_curl;
    curl().easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // The account goes to libcurl as options only: never into a URL or a message.
    curl().easy_setopt(c, CURLOPT_USERNAME, user.toUtf8().constData());
    curl().easy_setopt(c, CURLOPT_PASSWORD, password.toUtf8().constData());
    curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl().easy_setopt(c, CURLOPT_USE_SSL, long(plainFtpAllowed(host) ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl().easy_setopt(c, CURLOPT_SSLVERSION, tlsVersions());
    // Straight to the server, whatever proxy the environment names
    // (ftp_proxy, all_proxy, ...): through an HTTP proxy libcurl would speak
    // plain HTTP, the account and the file in clear, and never FTPS.
    curl().easy_setopt(c, CURLOPT_PROXY, "");
    curl().easy_setopt(c, CURLOPT_NOPROXY, "*");
    const QString caFile = InstallConfig::value("Transfer/CAFile");
    if (!caFile.isEmpty())
        curl().easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(caFile).constData());
    curl().easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl().easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    // A dead or stalled server ends the operation instead of freezing the
    // window; a trickle too (see stalled()).
    curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, m_limits.connect);
    curl().easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_limits.reply);
    curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().easy_setopt(c, CURLOPT_XFERINFODATA, this);
    prepare();
    curl().easy_setopt(c, CURLOPT_URL, urlOf(QString()).constData());
    curl().easy_setopt(c, CURLOPT_NOBODY, 1L);
    try {
        perform("Login");
    } catch (...) {
        Logout();
        throw;
    }
}

void FtpClient::setRemoteFolder(const QString &folder)
{
    prepare();
    const QString before = m_folder;
    m_folder = folder;
    curl().easy_setopt(m_curl, CURLOPT_URL, urlOf(QString()).constData());
    curl().easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    try {
        perform("Remote folder");
    } catch (...) {
        m_folder = before;
        throw;
    }
}

void FtpClient::setTransferType(int type)
{
    if (type != TypeBinary)
        throw EngineError(ErrorNumber::InvalidPropertyValue, "Invalid property value");
}

void FtpClient::List(const QString &arguments)
{
    prepare();
    bool reverse = false;
    ListingReader reader;
    for (const QString &word : arguments.split(' ', Qt::SkipEmptyParts)) {
        if (word.startsWith('-'))
            reverse = reverse || word.contains('r');
        else
            reader.patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                word, QRegularExpression::UnanchoredWildcardConversion).prepend("\\A").append("\\z"));
    }
    m_listing.clear();
    m_listingReversed = false;
    std::vector<QByteArray> kept;
    reader.kept = &kept;
    curl().easy_setopt(m_curl, CURLOPT_URL, urlOf(QString()).constData());
    curl().easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
    curl().easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, readListing);
    curl().easy_setopt(m_curl, CURLOPT_WRITEDATA, &reader);
    perform("List");
    reader.endLine();
    m_listing = std::move(kept);
    m_listingReversed = reverse;
}

void FtpClient::walkListing(const std::function<void(const QString &name)> &visit) const
{
    if (!m_listingReversed) {
        for (const QByteArray &block : m_listing) {
            const char *end = block.constData() + block.size();
            for (const char *at = block.constData(); at < end;) {
                const char *feed = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
                visit(QString::fromUtf8(at, feed - at));
                at = feed + 1;
            }
        }
        return;
    }
    // Each name ends with a line feed: from the last name's end backwards.
    for (auto block = m_listing.crbegin(); block != m_listing.crend(); ++block) {
        for (qsizetype nameEnd = block->size() - 1; nameEnd >= 0;) {
            const qsizetype start = block->lastIndexOf('\n', nameEnd - 1) + 1;
            visit(QString::fromUtf8(block->constData() + start, nameEnd - start));
            nameEnd = start - 1;
        }
    }
}

void FtpClient::Store(const QString &remoteName, const QString &localPath)
{
    checkName(remoteName);
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(ErrorNumber::FileNotFound, "File not found: " + QFileInfo(localPath).fileName());
    const QString partName = remoteName + ".part";
    try {
        prepare();
        curl().easy_setopt(m_curl, CURLOPT_URL, urlOf(partName).constData());
        curl().easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        m_sent = &file;
        curl().easy_setopt(m_curl, CURLOPT_READFUNCTION, onRead);
        curl().easy_setopt(m_curl, CURLOPT_READDATA, this);
        curl().easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        m_method = MethodStore;
        perform("Store");
        // A server that loses the data connection may still call the upload
        // complete: only a file of the full size replaces the old one.
        const qint64 arrived = remoteSize(partName);
        if (arrived != file.size())
            throw EngineError(CURLE_PARTIAL_FILE, QString("Store failed: the server received %1 of %2 bytes")
                                                      .arg(arrived).arg(file.size()));
        quote({"RNFR " + partName, "RNTO " + remoteName}, "Store");
    } catch (...) {
        if (m_curl)
            removeRemote(partName);
        throw;
    }
}

qint64 FtpClient::remoteSize(const QString &name)
{
    prepare();
    curl().easy_setopt(m_curl, CURLOPT_URL, urlOf(name).constData());
    curl().easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    perform("Store");
    curl_off_t size = -1;
    curl().easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return qint64(size);
}

void FtpClient::quote(const QStringList &commands, const char *operation)
{
    prepare();
    curl_slist *list = nullptr;
    for (const QString &command : commands)
        list = curl().slist_append(list, command.toUtf8().constData());
    curl().easy_setopt(m_curl, CURLOPT_URL, urlOf(QString()).constData());
    curl().easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    // After the folder is entered: a connection made anew starts in the login folder.
    curl().easy_setopt(m_curl, CURLOPT_POSTQUOTE, list);
    try {
        perform(operation);
    } catch (...) {
        curl().easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
        curl().slist_free_all(list);
        throw;
    }
    curl().easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
    curl().slist_free_all(list);
}

// A half-sent file is not left on the server; when even that fails, the
// server keeps it under its temporary name, which no one reads.
void FtpClient::removeRemote(const QString &name)
{
    try {
        quote({"DELE " + name}, "Store");
    } catch (const EngineError &) {
    }
}

void FtpClient::Retrieve(const QString &remoteName, const QString &localPath, qint64 maxBytes)
{
    checkName(remoteName);
    const QFileInfo target(localPath);
    const QString partPath = target.absolutePath() + "/." + target.fileName() + ".part";
    // Made anew and private: a link that another account put at that name is
    // neither followed nor written through.
    QFile file;
    if (!createPrivately(file, partPath))
        throw EngineError(LocalFile, "Path/File access error: " + target.fileName());
    prepare();
    curl().easy_setopt(m_curl, CURLOPT_URL, urlOf(remoteName).constData());
    Fetched fetched{&file, maxBytes};
    curl().easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, writeTo);
    curl().easy_setopt(m_curl, CURLOPT_WRITEDATA, &fetched);
    m_method = MethodRetrieve;
    try {
        perform("Retrieve");
    } catch (...) {
        discard(file, partPath);
        if (fetched.tooLarge)
            throw EngineError(CURLE_FILESIZE_EXCEEDED, QString("Retrieve failed: %1 is larger than %2 bytes")
                                                           .arg(remoteName).arg(maxBytes));
        throw;
    }
    if (!file.flush() || (file.close(), !renameOver(partPath, localPath))) {
        discard(file, partPath);
        throw EngineError(LocalFile, "Path/File access error: " + target.fileName());
    }
}

void FtpClient::Logout()
{
    if (m_curl) {
        curl().easy_cleanup(m_curl);
        m_curl = nullptr;
    }
}

// Runs on libcurl's thread. The window hears of the progress at most every
// few milliseconds, and always of the end of the file.
int FtpClient::onProgress(void *self, qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow)
{
    auto *client = static_cast<FtpClient *>(self);
    if (StopAll) {
        client->m_ended = Ended::Stopped;
        return 1;
    }
    if (client->stalled(dlnow + ulnow)) {
        client->m_ended = Ended::Stalled;
        return 1;
    }
    if (client->m_method == 0 || !client->m_progress)
        return 0;
    const bool store = client->m_method == MethodStore;
    const qint64 bytes = store ? ulnow : dlnow;
    const qint64 total = store ? ultotal : dltotal;
    if (bytes == client->m_lastBytes || total <= 0)
        return 0;
    if (bytes < total && client->m_lastReport.isValid() && client->m_lastReport.elapsed() < ProgressIntervalMs)
        return 0;
    client->m_lastBytes = bytes;
    client->m_lastReport.start();
    QMetaObject::invokeMethod(
        client->m_relay,
        [event = client->m_progress, method = client->m_method, bytes, total] {
            event(method, StatusUnderWay, QString(), bytes, total);
        },
        Qt::QueuedConnection);
    return 0;
}

// Runs on libcurl's thread. A file that cannot be read ends the store as
// the failure of a local file, not of the transfer.
size_t FtpClient::onRead(char *data, size_t size, size_t count, void *self)
{
    auto *client = static_cast<FtpClient *>(self);
    const qint64 n = client->m_sent->read(data, qint64(size * count));
    if (n >= 0)
        return size_t(n);
    client->m_ended = Ended::ReadFailed;
    return CURL_READFUNC_ABORT;
}

// libcurl calls the progress callback about once a second also while nothing
// moves. An operation stalls when it has moved less than StallBytes in the
// last stall time: a server that trickles a few bytes now and then ends it as
// surely as one that sends nothing.
bool FtpClient::stalled(qint64 bytes)
{
    const qint64 now = m_operationClock.elapsed();
    const qint64 window = qint64(m_limits.stall) * 1000;
    if (now - m_samples.back().first >= 1000)
        m_samples.emplace_back(now, bytes);
    while (m_samples.size() > 1 && now - m_samples[1].first >= window)
        m_samples.pop_front();
    const auto [then, before] = m_samples.front();
    return now - then >= window && bytes - before < StallBytes;
}
