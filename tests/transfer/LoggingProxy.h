#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QTemporaryDir>

// A proxy on 127.0.0.1 that notes every connection made to it, named by
// every proxy variable a session may hold (ftp_proxy, all_proxy, http_proxy,
// https_proxy, in both cases) for as long as it lives.
class LoggingProxy
{
public:
    LoggingProxy();
    ~LoggingProxy();
    LoggingProxy(const LoggingProxy &) = delete;
    LoggingProxy &operator=(const LoggingProxy &) = delete;

    bool running() const { return m_port > 0; }
    // The first line of each connection that reached the proxy.
    QByteArrayList connections() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
