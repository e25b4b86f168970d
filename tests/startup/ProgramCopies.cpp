/*
 * Runs copies of the built program as child processes on a test folder laid out like an
 * installation. An Installation adds a temporary directory around the program folder that holds
 * each account's settings folder, a machine-wide folder and a temp folder. environmentOf points a
 * child's home, XDG config folders, temp folder and program folder into these, and makes it draw
 * offscreen. A test starts a Copy with that environment and then polls, through waitUntil,
 * started, pastTheSplash or mainWindowUp, which read what the copy has written to its per-user
 * settings or to the database. shareWith must run before a copy that runs as a second account
 * starts.
 */
#include "ProgramCopies.h"

#include "platform/Database.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

bool waitUntil(const std::function<bool()> &condition)
{
    // Polls every 20 ms while events run, and gives up with false only once CopyDeadlineMs (30 s)
    // has passed with the condition still false.
    const QDeadlineTimer deadline(CopyDeadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

Installation::Installation(bool agreementAccepted)
{
    // The agreement is stored before the test's own database connection closes, which leaves the
    // database file to the copies.
    if (agreementAccepted)
        SaveDBSetting("Setting", "AgreementAccepted", "True");
    DB.close();
    // TMPDIR of every copy points here, so the folder must exist before a copy starts.
    QDir(m_surroundings.path()).mkpath("tmp");
}

QProcessEnvironment Installation::environmentOf(const QString &user) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VERDANTA_PROGRAM_FOLDER", path());
    // HOME and XDG_CONFIG_HOME share the account's folder, so the per-user ini is
    // <user>/Verdanta/Verdanta.ini, the file userSetting reads.
    env.insert("HOME", around(user));
    env.insert("XDG_CONFIG_HOME", around(user));
    env.insert("XDG_CONFIG_DIRS", around("machine"));
    env.insert("TMPDIR", around("tmp"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

QVariant Installation::userSetting(const QString &key, const QString &user) const
{
    // A fresh QSettings on each call rereads the file from disk, so a value the copy wrote since
    // the last poll is seen; a missing key gives an invalid QVariant.
    return QSettings(around(user + "/Verdanta/Verdanta.ini"), QSettings::IniFormat).value(key);
}

bool Installation::started(const QString &user) const
{
    // Until the copy writes the key the value is empty and never equals the program folder.
    return userSetting("Update/AppPath", user).toString() == path();
}

bool Installation::pastTheSplash() const
{
    DatabaseKind looking = MainDatabaseKind;
    // Opened read-only so that polling writes nothing to the database the copy is using.
    looking.readOnly = true;
    const Database db = Database::open(databasePath(), looking);
    return !db.query("SELECT 1 FROM tblRegistry WHERE [Key] = 'ShowBoxes'").isEmpty();
}

bool Installation::mainWindowUp() const
{
    if (!pastTheSplash())
        return false;
    // There is no direct sign that the window is up, so after the splash this waits a fixed time
    // and then always reports true.
    QTest::qWait(MainWindowLoadMs);
    return true;
}

void Installation::shareWith(uid_t uid, gid_t gid, const QString &user)
{
    // All nine permission bits, the same as mode 0777.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                          | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                          | QFile::ExeOther;
    QFile::setPermissions(m_surroundings.path(), everyone);
    for (const QString &folder : {path(), file("maps"), around("machine")}) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, everyone);
    }
    for (const QString &shared : {databasePath(), file("verdanta.ini")})
        QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                          | QFile::ReadOther | QFile::WriteOther);
    // The usual temp folder of a machine: everyone's, each file its owner's.
    const QByteArray tmp = QFile::encodeName(around("tmp"));
    ::chmod(tmp.constData(), 01777);
    QDir().mkpath(around(user));
    const QByteArray home = QFile::encodeName(around(user));
    // The second account must own its home. A failure aborts the whole test run through qFatal.
    if (::chown(home.constData(), uid, gid) != 0)
        qFatal("cannot give the second account its home");
}

Copy::Copy(const QProcessEnvironment &environment, std::function<void()> asAccount)
{
    m_process.setProgram(VERDANTA_EXECUTABLE);
    m_process.setProcessEnvironment(environment);
    if (asAccount)
        m_process.setChildProcessModifier(asAccount);
    m_process.start();
}

Copy::~Copy()
{
    if (m_process.state() != QProcess::NotRunning) {
        // A copy that a test stopped is sent SIGCONT before it is killed, and the destructor waits
        // until it has ended.
        send(SIGCONT);
        m_process.kill();
        m_process.waitForFinished();
    }
}

void Copy::send(int signal) const
{
    // An ended copy's id is 0, which would signal the test's own process group.
    if (isRunning() && m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), signal);
}

bool Copy::endedCleanly()
{
    // A copy that is still running after the 30 s wait counts as not ended cleanly. Its state,
    // exit status, exit code and standard error are logged.
    m_process.waitForFinished(CopyDeadlineMs);
    if (m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == 0)
        return true;
    qWarning("state %d, exit status %d, exit code %d: %s", int(m_process.state()), int(m_process.exitStatus()),
             m_process.exitCode(), m_process.readAllStandardError().constData());
    return false;
}
