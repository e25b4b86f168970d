/*
 * Fetches a newer program file from the update server and starts it. mnuUpdateProgram_Click asks
 * for confirmation, shows the progress strip and runs FTP_UpdateProgram. That function logs in
 * with the scrambled update settings, lists the update folder and picks the entry chooseUpdate
 * ranks above ownFileName of the running version. It then fetches the file and its signature into
 * the work folder, checks the signature against the installation's signing key, and only then
 * starts the file. EndProgram comes back only after the update has been started. Engine errors are
 * caught and shown here, except a stopped transfer, which ends silently.
 */
#include "transfer/ProgramUpdate.h"

#include "platform/CheckedProgram.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/InstallConfig.h"
#include "platform/Pointer.h"
#include "platform/UpdateSignature.h"
#include "startup/Globals.h"
#include "startup/Helpers.h"
#include "startup/SettingsStore.h"
#include "transfer/ProgressDisplay.h"
#include "transfer/WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Lets Qt handle waiting events, so the window and the progress strip repaint between the blocking
// steps.
void pending()
{
    QCoreApplication::processEvents();
}

QString confirmationText()
{
    const QString title = appTitle();
    const QString cr = QChar(13);
    const QString bullet = QString("  ") + QChar(187);
    return "This command will retrieve the latest program update. " + cr + cr
           + bullet + " If " + title + " is up to date, the process will abort." + cr
           + bullet + " When the transfer is complete, " + title + " will QUIT." + cr
           + bullet + " The update program will then run." + cr
           + bullet + " " + title + " will be updated when you restart." + cr
           + cr + "Continue?";
}

// A listed name stays a name in the work folder and on the server. A
// signature lies beside its program and would otherwise outrank it whenever
// the server lists it first.
bool takesPart(const QString &name)
{
    // Rejects any name holding a slash or "..", and any name ending in the signature ending,
    // whatever its case.
    return !name.contains('/') && !name.contains("..")
           && !name.endsWith(ProgramUpdate::SignatureEnding, Qt::CaseInsensitive);
}

}

ProgramUpdate::ProgramUpdate(QWidget *window, ProgressDisplay &progress, FtpClient::Limits limits)
    : m_window(window), m_progress(progress), m_limits(limits)
{
}

QString ProgramUpdate::ownFileName(const QString &version)
{
    // Missing parts count as 0 and non-numbers give 0 through toInt. "1.1.7" gives "1"+"01"+"07",
    // that is "selworth_10107.exe", and "2" gives "selworth_20000.exe".
    const QStringList parts = version.split('.');
    const auto number = [&parts](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    const QString digits = QString::number(number(0)) + QString("%1").arg(number(1), 2, 10, QChar('0'))
                           + QString("%1").arg(number(2), 2, 10, QChar('0'));
    return ("selworth_" + digits + ".exe").toLower();
}

QString ProgramUpdate::chooseUpdate(const QString &ownName, const FtpClient &listed)
{
    QString candidate = ownName;
    QString winner;
    listed.walkListing([&](const QString &entry) {
        // Each entry's prefix, as long as the current candidate, is compared lower-cased, and a
        // winner becomes the bar for later entries. For own "selworth_10107.exe",
        // "selworth_10200.exe" wins and "selworth_10107.exe" does not, since the test is strict.
        if (takesPart(entry) && entry.left(candidate.size()).toLower() > candidate.toLower()) {
            candidate = entry;
            winner = entry;
        }
    });
    return winner;
}

ProgramUpdate::Result ProgramUpdate::mnuUpdateProgram_Click()
{
    // Any answer but Ok returns before the strip is shown.
    if (MsgBox(m_window, confirmationText(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information,
               "Retrieve Update via FTP?")
        != QMessageBox::Ok)
        return Result::Returned;
    m_progress.showStrip();
    pending();
    // On EndProgram the strip is left, since the program ends.
    if (FTP_UpdateProgram() == Result::EndProgram)
        return Result::EndProgram;
    m_progress.removeStrip();
    pending();
    return Result::Returned;
}

ProgramUpdate::Result ProgramUpdate::FTP_UpdateProgram()
{
    QString localFile;
    QString signatureFile;
    try {
        // Every step from here is inside the try, so any EngineError ends in the handler below.
        const QString workFolder = EnterWorkFolder();
        setScreenPointer(Qt::WaitCursor);
        const QString ownName = ownFileName(AppVersion);
        const QString UpdateURL = GetScrambledSetting("UpdateURL");
        const QString UpdateID = GetScrambledSetting("UpdateID");
        const QString UpdatePW = GetScrambledSetting("UpdatePW");
        const QString UpdateDir = GetScrambledSetting("UpdateDir");

        FtpClient ftp(m_limits);
        ftp.setProgressEvent([this](int method, int status, const QString &text, qint64 bytes, qint64 total) {
            m_progress.Ftp1_Progress(method, status, text, bytes, total);
        });
        ftp.Login(UpdateURL, UpdateID, UpdatePW);
        ftp.setRemoteFolder(UpdateDir);
        // The listing this leaves in ftp is what chooseUpdate walks.
        ftp.List();

        const QString chosen = chooseUpdate(ownName, ftp);
        if (chosen.isEmpty()) {
            MsgBox(m_window, "You are already at the current version of " + appTitle() + "!", QMessageBox::Ok,
                   QMessageBox::Information);
            ftp.Logout();
            setScreenPointer(Qt::ArrowCursor);
            pending();
            return Result::Returned;
        }

        // Whatever name was chosen, the file is stored as LocalName in the work folder, with its
        // signature beside it.
        localFile = workFolder + "/" + LocalName;
        signatureFile = localFile + SignatureEnding;
        ftp.Retrieve(chosen, localFile);
        pending();
        // An earlier signature is removed first, so that if this fetch fails none is left to be
        // checked.
        QFile::remove(signatureFile);
        try {
            ftp.Retrieve(chosen + SignatureEnding, signatureFile, UpdateSignatureBytes);
        } catch (const EngineError &e) {
            // Only a stop goes to the outer handler; any other failure leaves verification to
            // refuse the file.
            if (e.number() == FtpClient::Stopped)
                throw;
            // No signature on the server, or more than one: the verification
            // below refuses the file.
        }
        ftp.Logout();

        // Checked and started through one descriptor: no file put in its
        // place meanwhile is ever started.
        const CheckedProgram update(localFile);
        // The check is made against the chosen name as well as the file; the signature file is
        // removed whatever the outcome.
        const bool verified = update.isSignedBy(chosen, signatureFile, InstallConfig::updateSigningKey());
        QFile::remove(signatureFile);
        if (!verified) {
            // An unverified file is deleted and never started, and the pointer is restored before
            // the message.
            QFile::remove(localFile);
            setScreenPointer(Qt::ArrowCursor);
            MsgBox(m_window,
                   "The update could not be verified as an unaltered update from the maker of " + appTitle()
                       + ". It has been deleted and was not started.",
                   QMessageBox::Ok, QMessageBox::Warning);
            return Result::Returned;
        }

        // Only a verified file is ever made executable, and for the owner alone.
        if (!update.startDetached(workFolder))
            throw EngineError(ErrorNumber::FileNotFound, "File not found");
        pending();
        return Result::EndProgram;
    } catch (const EngineError &e) {
        setScreenPointer(Qt::ArrowCursor);
        // Stopped because the program ends: nothing half-fetched stays, and
        // the farmer, who has left, is told nothing.
        if (e.number() == FtpClient::Stopped) {
            // An empty localFile means nothing had been fetched yet, so there is nothing to
            // remove.
            if (!localFile.isEmpty()) {
                QFile::remove(localFile);
                QFile::remove(signatureFile);
            }
            return Result::Returned;
        }
        // errorText names this routine in the message.
        MsgBox(m_window, errorText(e, "FTP_UpdateProgram()"), QMessageBox::Ok, QMessageBox::Warning);
        return Result::Returned;
    }
}
