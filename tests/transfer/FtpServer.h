#pragma once

#include "platform/FtpClient.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real FTP server on 127.0.0.1 at a free port (pyftpdlib), explicit FTPS
// with a throw-away certificate unless asked for plain FTP.
class FtpServer
{
public:
    struct Options
    {
        bool tls = true;
        bool backupFolder = true;
        // Every data connection is cut after that many bytes; -1 never.
        int cutAfter = -1;
        // Data moves at about that many bytes a second; -1 as fast as it can.
        int bytesPerSecond = -1;
        // Data comes that many bytes at a time with that many seconds between; 0 bytes never.
        int trickleBytes = 0;
        int trickleSeconds = 0;
        // The account's password.
        QString password = Password;
        // Name listings come last name first, not sorted as pyftpdlib sorts them.
        bool reversedListing = false;
    };

    static constexpr const char *User = "farmer";
    static constexpr const char *Password = "secret";
    // Client limits that give up on a server that stalls within seconds, for
    // the tests of what a stall leaves rather than of how long it is waited for.
    static constexpr FtpClient::Limits ShortLimits{.connect = 20, .stall = 5, .reply = 5};

    explicit FtpServer(Options options);
    FtpServer();
    ~FtpServer();

    QString host() const { return "127.0.0.1:" + QString::number(m_port); }
    QString caFile() const { return m_dir.filePath("cert.pem"); }
    // A path inside the account's home folder.
    QString file(const QString &relative) const;
    bool running() const { return m_port > 0; }
    // The files the server sent, in order, each as "sent NAME" when it went
    // whole or "cut NAME" when the client ended it early; NAME relative to
    // the account's home folder.
    QStringList filesSent() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
