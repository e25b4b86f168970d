#include "helpsystem/HelpDownload.h"

#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/FtpClient.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "transfer/ProgressDisplay.h"
#include "transfer/TransferHold.h"
#include "transfer/WorkFolder.h"
#include "transfer/ZipProcedures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const QString Archive = QStringLiteral("selworth_help.zip");

HelpDownloadHost Host;

void pending()
{
    QCoreApplication::processEvents();
}

// Steps of the download that run while the strip shows; gives the archive fetched.
QString fetchArchive()
{
    const QString archive = EnterWorkFolder() + "/" + Archive;
    setScreenPointer(Qt::WaitCursor);
    FtpClient ftp;
    ftp.setProgressEvent([](int method, int status, const QString &text, qint64 bytes, qint64 total) {
        Host.progress->Ftp1_Progress(method, status, text, bytes, total);
    });
    ftp.Login(GetScrambledSetting("UpdateURL"), GetScrambledSetting("UpdateID"), GetScrambledSetting("UpdatePW"));
    pending();
    ftp.setRemoteFolder(GetScrambledSetting("UpdateDir") + "help/");
    pending();
    ftp.Retrieve(Archive, archive);
    pending();
    ftp.Logout();
    return archive;
}

} // namespace

void setHelpDownloadHost(const HelpDownloadHost &host)
{
    Host = host;
}

bool DownloadHelpFiles(QWidget *parent)
{
    if (!Host.progress || !Host.zip)
        return false;
    // Until the movies are unpacked nothing starts another transfer.
    const TransferHold held;
    Host.progress->showStrip();
    pending();
    QString archive;
    try {
        archive = fetchArchive();
    } catch (const EngineError &e) {
        Host.progress->removeStrip();
        setScreenPointer(Qt::ArrowCursor);
        // Stopped because the program ends: the farmer has left, nothing to tell.
        if (e.number() == FtpClient::Stopped)
            return false;
        MsgBox(parent, "The help files could not be downloaded: " + e.text() + " [" + QString::number(e.number()) + "]",
               QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    Host.progress->removeStrip();
    setScreenPointer(Qt::WaitCursor);
    pending();
    QDir(programFolder()).mkdir("help", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir::setCurrent(programPath("help"));
    // An unzip that failed has said so; the help is not installed, so that
    // the next F1 offers the download again.
    const bool unpacked = Host.zip->UnZipFile2(archive);
    pending();
    QFile::remove(archive);
    if (unpacked) {
        HelpInstalled = true;
        if (Host.helpInstalled)
            Host.helpInstalled();
    }
    setScreenPointer(Qt::ArrowCursor);
    pending();
    return unpacked;
}
