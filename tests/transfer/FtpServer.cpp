/*
 * Runs a Python FTP server script as a child process, serving the "home" folder inside a temporary
 * folder. The server may use TLS with a self-signed certificate made by openssl. It may also cut,
 * slow or trickle transfers, or reverse listings, as its Options ask. The first line the script
 * prints is taken as its port, and filesSent reads the log the script writes of what it sent. The
 * destructor kills the process.
 */
#include "FtpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FtpServer::FtpServer() : FtpServer(Options{}) {}

FtpServer::FtpServer(Options options)
{
    // mkpath makes "home" along with the backup path when a backup folder is asked for, and only
    // "home" otherwise.
    QDir(m_dir.path()).mkpath(options.backupFolder ? "home/herds/backup" : "home");
    QStringList arguments{VERDANTA_FTP_SERVER_SCRIPT, "--root", m_dir.filePath("home"),
                          "--user", User, "--password", options.password};
    if (options.tls) {
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                  m_dir.filePath("key.pem"), "-out", caFile()});
        // The key is written to key.pem and the certificate to caFile().
        openssl.waitForFinished(30000);
        QFile both(m_dir.filePath("server.pem"));
        both.open(QIODevice::WriteOnly);
        // Key first, then certificate, joined in one PEM file for --cert.
        for (const QString &part : {m_dir.filePath("key.pem"), caFile()}) {
            QFile f(part);
            f.open(QIODevice::ReadOnly);
            both.write(f.readAll());
        }
        both.close();
        arguments << "--cert" << both.fileName();
    }
    // cutAfter 0 is still passed on; only a negative value leaves it out. Rate and trickle are
    // passed only above zero.
    if (options.cutAfter >= 0)
        arguments << "--cut" << QString::number(options.cutAfter);
    if (options.bytesPerSecond > 0)
        arguments << "--rate" << QString::number(options.bytesPerSecond);
    if (options.trickleBytes > 0)
        arguments << "--trickle" << QString("%1,%2").arg(options.trickleBytes).arg(options.trickleSeconds);
    if (options.reversedListing)
        arguments << "--reversed";
    arguments << "--log" << m_dir.filePath("sent.log");
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Not the current folder, which a help download makes its help folder.
    m_process.setWorkingDirectory(QFileInfo(VERDANTA_FTP_SERVER_SCRIPT).absolutePath());
    m_process.start("/usr/bin/python3", arguments);
    // Waits up to 10 seconds for the first output; when none comes, m_port is not set here.
    if (m_process.waitForReadyRead(10000))
        m_port = m_process.readLine().trimmed().toInt();
}

FtpServer::~FtpServer()
{
    // Killed without a chance to shut down, then waited for up to 5 seconds.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString FtpServer::file(const QString &relative) const
{
    // A path as served, relative to the root: "herds/backup/x" lies at home/herds/backup/x in the
    // temporary folder.
    return m_dir.filePath("home/" + relative);
}

QStringList FtpServer::filesSent() const
{
    QFile log(m_dir.filePath("sent.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // One entry for each non-empty log line, in the order written; a missing log gives an empty
    // list.
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
}
