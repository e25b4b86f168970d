/*
 * Starts the proxy script that sits beside the FTP server script, reads the port it prints as its
 * first line, and points each listed proxy variable at that port until destruction; connections()
 * reads back the log the script writes into the temporary folder.
 */
#include "LoggingProxy.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArrayList Variables{"ftp_proxy", "all_proxy", "http_proxy", "https_proxy",
                               "FTP_PROXY", "ALL_PROXY", "HTTPS_PROXY"};

}

LoggingProxy::LoggingProxy()
{
    m_process.start("/usr/bin/python3", {QFileInfo(VERDANTA_FTP_SERVER_SCRIPT).absolutePath() + "/logging_proxy.py",
                                         m_dir.filePath("connections.log")});
    // When the script prints nothing within ten seconds, m_port stays 0 and running() reports
    // false.
    if (m_process.waitForReadyRead(10000))
        m_port = m_process.readLine().trimmed().toInt();
    for (const QByteArray &variable : Variables)
        qputenv(variable.constData(), "http://127.0.0.1:" + QByteArray::number(m_port));
}

LoggingProxy::~LoggingProxy()
{
    for (const QByteArray &variable : Variables)
        qunsetenv(variable.constData());
    m_process.kill();
    m_process.waitForFinished(5000);
}

QByteArrayList LoggingProxy::connections() const
{
    QFile log(m_dir.filePath("connections.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Splitting leaves an empty entry after the last newline; removeAll drops it with any blank
    // line.
    QByteArrayList lines = log.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}
