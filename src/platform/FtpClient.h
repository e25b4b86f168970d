#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

typedef void CURL;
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

    // How long a dead or stalled server is waited for, in seconds.
    struct Limits
    {
        long connect = 20;
        long stall = 30;
        long reply = 60;
    };

    explicit FtpClient(Limits limits);
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    void setProgressEvent(ProgressEvent event) { m_progress = std::move(event); }

    void Login(const QString &host, const QString &user, const QString &password);
    // A folder relative to the login folder; later operations act in it.
    void setRemoteFolder(const QString &folder);
    void setTransferType(int type);
    // Lists the remote folder. The arguments are "ls" style: "-r" reverses the
    // order, a name pattern ("*.zip") keeps the names it matches, with case.
    void List(const QString &arguments = QString());
    // The names of the last listing, in order, as the server spells them.
    QStringList Listing() const { return m_listing; }
    // Sends the file under a temporary name and renames it over the remote
    // name only once the whole file arrived.
    void Store(const QString &remoteName, const QString &localPath);
    // Fetches into a file beside the local path and renames it over that path
    // only once the whole file arrived.
    void Retrieve(const QString &remoteName, const QString &localPath);
    void Logout();

private:
    void prepare();
    QByteArray urlOf(const QString &name) const;
    void perform(const char *operation);
    void removeRemote(const QString &name);
    qint64 remoteSize(const QString &name);
    void quote(const QStringList &commands, const char *operation);
    static int onProgress(void *self, qint64 dltotal, qint64 dlnow, qint64 ultotal, qint64 ulnow);

    Limits m_limits;
    CURL *m_curl = nullptr;
    QString m_host;
    QString m_folder;
    QStringList m_listing;
    ProgressEvent m_progress;
    int m_method = 0;
    qint64 m_lastBytes = -1;
    QElapsedTimer m_lastReport;
    QObject *m_relay = nullptr;
    char m_errorBuffer[256] = {};
};
