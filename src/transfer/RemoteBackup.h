#pragma once

#include "platform/FtpClient.h"

#include <QString>

#include <functional>

class EngineError;
class ProgressDisplay;
class QWidget;
class ZipProcedures;

// The remote backup and restore of the File menu: the database and the map
// pictures packed into one archive per installation on the backup server.
class RemoteBackup
{
public:
    RemoteBackup(QWidget *window, ZipProcedures &zip, ProgressDisplay &progress,
                 FtpClient::Limits limits = FtpClient::Limits{});

    void mnuBackup_Click();
    // shown runs once the restored files are in place and the database is
    // open on them, before the farmer is told that the restore is complete.
    void mnuRestore_Click(const std::function<void()> &shown);

    // The places of the file list: the database, 999 pictures and the empty place behind them.
    static constexpr int FileListPlaces = 1001;
    static constexpr const char *RemoteFolder = "herds/backup";

    // Why an archive cannot be restored, or "" when it can: it must be a ZIP
    // that holds the database under its own name and picture files under
    // maps/, and nothing else.
    static QString refusalOf(const QString &archivePath, const QString &databaseName);

private:
    void logIn(FtpClient &ftp);
    void endFailed(const EngineError &error, const QString &text);

    QWidget *m_window;
    ZipProcedures &m_zip;
    ProgressDisplay &m_progress;
    FtpClient::Limits m_limits;
};
