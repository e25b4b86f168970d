#include "startup/StartProcedure.h"
#include "startup/Globals.h"
#include "startup/HerdLink.h"
#include "startup/Helpers.h"
#include "startup/SettingsStore.h"
#include "startup/frmAgreement.h"
#include "startup/frmSplash.h"

#include "mainwindow/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/InstallConfig.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/UserSettings.h"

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
    QString key;
    for (const QString &code : InstallConfig::scrambleKeyCodes().split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = code.trimmed().toInt(&ok);
        if (!ok || value < 1 || value > 255)
            break;
        key += QChar(value);
    }
    if (key.size() != 6)
        throw EngineError(5, "Invalid procedure call or argument");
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
    step(10111, [] { HerdDB = Database::open(HerdDBPath, {.tables = {"Calves", "Cows", "Bulls"}}); });
}

bool agreementAccepted()
{
    return GetDBSetting("Setting", "AgreementAccepted") == "True";
}

} // namespace

QString programVersion()
{
    return QString("%1.%2.%3").arg(VERDANTA_VERSION_MAJOR).arg(VERDANTA_VERSION_MINOR).arg(VERDANTA_VERSION_PATCH);
}

bool Main()
{
    try {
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
        step(10047, [] { InitDefaultSettings(); });
        step(10048, [&] {
            if (previousVersion < QStringLiteral("1.1.7"))
                SaveScrambledSetting("UpdatePW", InstallConfig::transferPassword());
        });
        step(10049, [] { AppMode = GetDBSetting("Setting", "AppMode"); });
        QStringList movies;
        step(10053, [&] { movies = FindFiles("*.swf", programPath("help") + "/"); });
        step(10054, [&] { HelpInstalled = !movies.isEmpty(); });

        // The agreement is accepted once; the acceptance is kept in the settings store.
        bool refused = false;
        step(10061, [&] {
            if (agreementAccepted())
                return;
            frmAgreement agreement;
            agreement.exec();
            refused = AgreementRefused;
            if (!refused)
                SaveDBSetting("Setting", "AgreementAccepted", "True");
        });
        if (refused) {
            frmSplash::closeStartSplash();
            return false;
        }

        if (AppMode == "Linking") {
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

        frmMain *main = nullptr;
        step(10136, [&] {
            main = frmMain::load();
            if (!main)
                return;
            if (AppMode == "Linking")
                main->setWindowTitle(appTitle() + " v" + AppVersion + " -- " + IniDataFileName);
            else if (AppMode == "Independent")
                main->setWindowTitle(appTitle() + " v" + AppVersion);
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
