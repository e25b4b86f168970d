#pragma once

#include "platform/FtpClient.h"

#include <QString>

class ProgressDisplay;
class QWidget;

// The program update of the Help menu: a newer program file from the update
// folder of the update server, verified as the maker's, started in the work
// folder so that it can replace the program's files.
class ProgramUpdate
{
public:
    // The program must end at once once the update program runs; the caller
    // ends it, since ending the process is no business of the update itself.
    enum class Result { Returned, EndProgram };

    ProgramUpdate(QWidget *window, ProgressDisplay &progress, FtpClient::Limits limits = FtpClient::Limits{});

    Result mnuUpdateProgram_Click();
    Result FTP_UpdateProgram();

    // The running version's own file name, from "major.minor.revision".
    static QString ownFileName(const QString &version);
    // The entry of the session's last listing that ranks highest above the
    // own file name, or "" when none does.
    static QString chooseUpdate(const QString &ownName, const FtpClient &listed);

    static constexpr const char *LocalName = "update.exe";
    static constexpr const char *SignatureEnding = ".sig";

private:
    QWidget *m_window;
    ProgressDisplay &m_progress;
    FtpClient::Limits m_limits;
};
