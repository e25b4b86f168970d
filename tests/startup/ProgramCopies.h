#pragma once

#include "TestFolder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

// How long a test waits for a copy of the program to come as far as it should.
constexpr int CopyDeadlineMs = 30000;
// Far more than the main window takes to load once the splash is over.
constexpr int MainWindowLoadMs = 1500;

// Waits, letting events run, until the condition holds or the deadline passes.
bool waitUntil(const std::function<bool()> &condition);

// A program folder as the installation lays it out, with the per-user and
// machine-wide settings and the temp folder of the copies run on it in
// folders of their own around it.
class Installation : public TestFolder
{
public:
    explicit Installation(bool agreementAccepted);

    // The environment of a copy run by the test's own account.
    QProcessEnvironment environment() const { return environmentOf("user"); }
    // The environment of a copy whose account keeps its per-user settings
    // and home in the folder of that name around the program folder.
    QProcessEnvironment environmentOf(const QString &user) const;
    // A path in the folders around the program folder.
    QString around(const QString &relative) const { return m_surroundings.filePath(relative); }

    QVariant userSetting(const QString &key, const QString &user = "user") const;
    // The start has written the program folder to the per-user settings: the
    // program has come as far as its first steps.
    bool started(const QString &user = "user") const;
    // The start is past its splash: the default settings that follow it are
    // stored. The main window is up a moment later.
    bool pastTheSplash() const;
    bool mainWindowUp() const;

    // Lets a second account run the program here as well, as two accounts
    // that may both write the program folder share it.
    void shareWith(uid_t uid, gid_t gid, const QString &user);

private:
    QTemporaryDir m_surroundings;
};

// One copy of the built program.
class Copy
{
public:
    explicit Copy(const Installation &installation) : Copy(installation.environment()) {}
    // asAccount, when given, runs in the child before the program starts.
    explicit Copy(const QProcessEnvironment &environment, std::function<void()> asAccount = {});
    ~Copy();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    void send(int signal) const;
    // Ended on its own, with exit code 0 and no crash.
    bool endedCleanly();

private:
    QProcess m_process;
};
