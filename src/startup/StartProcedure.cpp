#include "startup/StartProcedure.h"
#include "startup/Globals.h"
#include "startup/HerdLink.h"
#include "startup/Helpers.h"
#include "startup/SettingsStore.h"
#include "startup/frmAgreement.h"
#include "startup/frmSplash.h"

#include "platform/Dialogs.h"
#include "platform/InstallConfig.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/StagedFiles.h"
#include "platform/UserSettings.h"
#include "platform/WindowCaption.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace {

const QString VersionKey = QStringLiteral("Software\\Aldermoor\\Version\\Selworth");
constexpr int SplashMilliseconds = 3000;

// A start step that failed, with the number the start error names.
struct StepFailure
{
    int step;
    EngineError error;
};

template <typename F>
void step(int number, F &&action)
{
    try {
        action();
    } catch (const EngineError &e) {
        throw StepFailure{number, e};
    }
}

QString assembleScrambleKey()
{
    if (!QFileInfo::exists(InstallConfig::path()))
        throw EngineError(ErrorNumber::FileNotFound, "File not found: " + InstallConfig::path());
    QString key;
    for (const QString &code : InstallConfig::scrambleKeyCodes().split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = code.trimmed().toInt(&ok);
        if (!ok || value < 1 || value > 255)
            break;
        key += QChar(value);
    }
    if (key.size() != 6)
        throw EngineError(ErrorNumber::InvalidProcedureCall, "Invalid procedure call or argument");
    return key;
}

void openHerdRecords()
{
    step(10107, [] { HerdIniPath = WindowsDir + "ALDERMOOR.INI"; });
    try {
        ReadINI();
    } catch (const EngineError &e) {
        MsgBox(nullptr, "Error " + QString::number(e.number()) + " in Read INI -- Quitting", QMessageBox::Ok,
               QMessageBox::Warning, "Error");
        throw;
    }
    step(10110, [] { HerdDBPath = IniDataPath + "/" + IniDataFileName; });
    step(10111, OpenHerdDB);
}

// Every part of a file being fetched or unpacked, by its folder.
QStringList transferParts()
{
    QStringList parts;
    for (const QString &folder : {programFolder(), programPath("help"), WindowsDir + "temp"}) {
        const QDir dir(folder);
        for (const QString &part : dir.entryList({".*.part"}, QDir::Files | QDir::Hidden))
            parts << dir.filePath(part);
    }
    return parts;
}

// What a copy of the program killed in the middle of a restore or a transfer
// left behind: the restore is undone and its staging folder removed, and so
// is every part of a file being fetched or unpacked. This runs with the
// program's lock held, so no running copy is in the middle of one.
void clearInterruptedTransfers()
{
    StagedFiles::undoInterrupted(programFolder(), QString(RestoreStagingPrefix) + "*");
    for (const QString &part : transferParts())
        QFile::remove(part);
}

bool agreementAccepted()
{
    return GetDBSetting(SettingKey::AgreementAccepted) == "True";
}

} // namespace

QString programVersion()
{
    return QString("%1.%2.%3").arg(VERDANTA_VERSION_MAJOR).arg(VERDANTA_VERSION_MINOR).arg(VERDANTA_VERSION_PATCH);
}

void closeDatabases()
{
    HerdDB.close();
    DB.close();
}

bool Main(const MainWindowLoader &loadMainWindow)
{
    keepNewFilesPrivate();
    try {
        // A second copy ends at once and silently. The lock guards the
        // database, so a lock that cannot be had fails its open step.
        bool alone = false;
        step(10031, [&] { alone = holdSingleCopyLock(); });
        if (!alone)
            return false;
        QString previousVersion;
        step(10009, [] { ScrambleKey = assembleScrambleKey(); });
        QDir().mkpath(programPath("maps"));
        step(10019, [] { SaveSetting(appTitle(), "Update", "AppPath", programFolder()); });
        step(10023, [&] {
            AppVersion = programVersion();
            previousVersion = ReadRegValue(RegRoot::ClassesRoot, VersionKey, "").toString();
        });
        CreateRegKey(VersionKey, RegRoot::ClassesRoot);
        WriteRegValue(RegRoot::ClassesRoot, VersionKey, "", AppVersion, REG_SZ);
        step(10028, [] { WindowsDir = GetWindowsDir(); });
        step(10030, [] { DBPath = programPath("selworth.kx2"); });
        clearInterruptedTransfers();
        step(10031, [] { DB = Database::open(DBPath, MainDatabaseKind); });

        QElapsedTimer started;
        step(10040, [&] { started.start(); });
        step(10041, [] { frmSplash::showAtStart(); });
        step(10042, [] { QCoreApplication::processEvents(); });
        step(10044, [&] {
            const qint64 left = SplashMilliseconds - started.elapsed();
            if (left > 0)
                QThread::msleep(left);
        });
        step(10047, [] {
            InitDefaultSettings();
            TakeInBackupSettings();
        });
        step(10048, [&] {
            if (previousVersion < QStringLiteral("1.1.7"))
                SaveScrambledSetting("UpdatePW", InstallConfig::transferPassword());
        });
        step(10049, [] { AppMode = GetDBSetting(SettingKey::AppMode); });
        QStringList movies;
        step(10053, [&] { movies = FindFiles("*.swf", programPath("help") + "/"); });
        step(10054, [&] { HelpInstalled = !movies.isEmpty(); });

        // The agreement is accepted once, by "Yes", and the acceptance is kept
        // in the settings store. "No" ends the start; so does the window's end
        // with the session, which accepts nothing, so the next start asks again.
        bool accepted = true;
        step(10061, [&] {
            if (agreementAccepted())
                return;
            frmAgreement agreement;
            accepted = agreement.exec() == QDialog::Accepted;
            if (accepted)
                SaveDBSetting(SettingKey::AgreementAccepted, "True");
        });
        if (!accepted) {
            frmSplash::closeStartSplash();
            return false;
        }

        if (AppMode.isLinking()) {
            try {
                openHerdRecords();
            } catch (const StepFailure &failure) {
                if (failure.step != 10111 || failure.error.number() != ErrorNumber::FileLocked)
                    throw;
                MsgBox(nullptr, appTitle() + " can't open the herd file. Please close screens in Aldermoor and try again.",
                       QMessageBox::Ok, QMessageBox::Information);
                frmSplash::closeStartSplash();
                return false;
            } catch (const EngineError &) {
                frmSplash::closeStartSplash();
                return false;
            }
        }

        QWidget *main = nullptr;
        step(10136, [&] {
            main = loadMainWindow();
            if (!main)
                return;
            if (AppMode.isLinking())
                setCaption(main, appTitle() + " v" + AppVersion + " -- " + IniDataFileName);
            else if (AppMode.isIndependent())
                setCaption(main, appTitle() + " v" + AppVersion);
        });
        if (!main)
            return false;
        step(10141, [&] { main->show(); });
        return true;
    } catch (const StepFailure &failure) {
        frmSplash::closeStartSplash();
        MsgBox(nullptr, "Error launching Program. [" + failure.error.text() + " " + QString::number(failure.error.number())
                            + "] line [" + QString::number(failure.step) + "]");
        return false;
    }
}
