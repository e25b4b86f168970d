#pragma once

#include <QElapsedTimer>
#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

typedef void CURL;
class QFile;
class QObject;

// The FTP client: one session with a server, each operation returning when
// done while the window thread goes on painting and answering. FTPS with the server's certificate verified, unless the installation
// configuration allows plain FTP for that server. Every failure is thrown as
// an EngineError with a text and a number.
class FtpClient
{
public:
    // Method codes of the progress event.
    static constexpr int MethodStore = 14;
    static constexpr int MethodRetrieve = 15;
    static constexpr int StatusUnderWay = 1;
    // The transfer type of binary (image) transfers, the only one offered.
    static constexpr int TypeBinary = 1;

    using ProgressEvent = std::function<void(int method, int status, const QString &text, qint64 bytes, qint64 total)>;

    // The client's own failures are numbered above every code of libcurl, whose
    // codes are reported as libcurl gives them: a caller that tells failures
    // apart by number never takes one of libcurl's for one of these.
    // The error of an operation ended because the program is to end (see setStopped).
    static constexpr int Stopped = 1001;
    // The error of an operation that moved less than StallBytes in the stall time.
    static constexpr int Stalled = 1002;
    // An operation before the login, or after the logout.
    static constexpr int NotLoggedIn = 1003;
    // A remote name that is no plain name, or a local file that cannot be
    // written or read.
    static constexpr int LocalFile = 1004;
    static constexpr qint64 StallBytes = 1024;

    // How long a dead or stalled server is waited for, in seconds: to connect,
    // for a trickle of less than StallBytes, for a reply.
    struct Limits
    {
        long connect = 20;
        long stall = 60;
        long reply = 60;
    };

    explicit FtpClient(Limits limits);
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    void setProgressEvent(ProgressEvent event) { m_progress = std::move(event); }
    // While set, every operation of every session ends with the error
    // Stopped: one that is to begin at once, one that runs within a second.
    static void setStopped(bool stopped);

    void Login(const QString &host, const QString &user, const QString &password);
    // A folder relative to the login folder; later operations act in it.
    void setRemoteFolder(const QString &folder);
    void setTransferType(int type);
    // Lists the remote folder. The arguments are "ls" style: "-r" reverses the
    // order, a name pattern ("*.zip") keeps the names it matches, with case.
    void List(const QString &arguments = QString());
    // Hands the names of the last listing to the visitor, in order, as the
    // server spells them. They are kept as they arrived, once, so a listing
    // of any size costs little more than the names kept.
    void walkListing(const std::function<void(const QString &name)> &visit) const;
    // Sends the file under a temporary name and renames it over the remote
    // name only once the whole file arrived.
    void Store(const QString &remoteName, const QString &localPath);
    // Fetches into a file beside the local path and renames it over that path
    // only once the whole file arrived. A file larger than maxBytes (when not
    // negative) is refused as soon as more has arrived.
    void Retrieve(const QString &remoteName, const QString &localPath, qint64 maxBytes = -1);
    void Logout();

private:
    void prepare();
    QByteArray urlOf(const QString &name) const;
    void perform(const char *operation);
    void removeRemote(const QString &name);
    qint64 remoteSize(const QString &name);
    void quote(const QStringList &commands, const char *operation);
    static int onProgress(void *self, qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow);
    static size_t onRead(char *data, size_t size, size_t count, void *self);
    bool stalled(qint64 bytes);

    Limits m_limits;
    CURL *m_curl = nullptr;
    QString m_host;
    QString m_folder;
    // The kept names, each ended by a line feed, in the order the server sent
    // them, in blocks that are filled and never grown, so that none is copied.
    std::vector<QByteArray> m_listing;
    bool m_listingReversed = false;
    ProgressEvent m_progress;
    int m_method = 0;
    qint64 m_lastBytes = -1;
    QElapsedTimer m_lastReport;
    // The local file that a store sends.
    QFile *m_sent = nullptr;
    // Why a callback ended the operation.
    enum class Ended { No, Stopped, Stalled, ReadFailed };
    Ended m_ended = Ended::No;
    QElapsedTimer m_operationClock;
    // (milliseconds into the operation, bytes moved) about once a second,
    // back to the newest one at least the stall time old.
    std::deque<std::pair<qint64, qint64>> m_samples;
    QObject *m_relay = nullptr;
    char m_errorBuffer[256] = {};
};
