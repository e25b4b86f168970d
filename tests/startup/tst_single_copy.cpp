/*
 * Tests that each installation runs only one copy of the program. A second copy must end silently
 * in under 2.5 seconds when it has another temp folder, when the first copy is frozen, when the
 * first has run past any stale-lock time, or when it runs under another account. A killed copy, or
 * junk, a folder, a read-only folder or a full disk where earlier versions kept their lock in the
 * temp folder, must never keep the next start from its main window. LocksRefused runs with lock
 * calls refused below the program folder and checks the message that the start and the database
 * engine give then.
 */
#include "ModalBoxes.h"
#include "ProgramCopies.h"
#include "SmallDisk.h"
#include "StartRun.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/Database.h"
#include "platform/EngineError.h"
#include "startup/StartProcedure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The account "nobody" stands in for a second account of the machine.
constexpr uid_t SecondAccount = 65534;
// The group that goes with the second account, used with it both to share the installation and to
// drop the child's rights.
constexpr gid_t SecondGroup = 65534;
// A second copy ends long before a first one is past its splash.
constexpr int AtOnceMs = 2500;

// Drops the supplementary groups, then the group, then the user; the group must change first,
// because once the user id has changed the process may no longer change its group. Any failure
// ends the child with 127 before the program runs.
void asSecondAccount()
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(SecondGroup) != 0 || ::setuid(SecondAccount) != 0)
        ::_exit(127);
}

// Only root can start a copy as another account, and that account must be
// able to reach the built program where it lies.
bool secondAccountCanRun()
{
    // Only root can switch a child to another account.
    if (::geteuid() != 0)
        return false;
    // Walks from the program file up through each parent folder, stopping before "/", and needs
    // the others' execute bit on each; for /home/u/build/verdanta it checks verdanta, then
    // /home/u/build, /home/u and /home.
    for (QString path = QFileInfo(VERDANTA_EXECUTABLE).absoluteFilePath(); path != "/";
         path = QFileInfo(path).path()) {
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
    }
    return true;
}

constexpr char NoSecondAccount[] = "a second account needs root and a built program every account can reach";

// The copy comes as far as its main window: the session's end after the
// splash closes it, and the main window's own close saves its place.
bool reachesItsMainWindow(Copy &copy, const Installation &installation, const QString &user = "user")
{
    // A window position already saved before this run would make the final check prove nothing, so
    // that counts as failure too.
    if (installation.userSetting("Setting/frmMainLeft", user).isValid()
        || !waitUntil([&] { return installation.started(user); }))
        return false;
    // Waits for the splash's three seconds plus the main window's load, so the SIGTERM reaches the
    // main window and not the splash.
    QTest::qWait(3000 + MainWindowLoadMs);
    if (!copy.isRunning())
        return false;
    copy.send(SIGTERM);
    // A saved frmMainLeft now proves that the main window's own close ran.
    return copy.endedCleanly() && installation.userSetting("Setting/frmMainLeft", user).isValid();
}

// Where the lock of earlier versions lay: a file in the session's temp folder
// named after the program folder.
QString oldLockIn(const QString &tempFolder, const Installation &installation)
{
    // The lock name uses the first 16 hex characters of the SHA-1 of the program folder's path,
    // giving "verdanta-" plus those 16 characters plus ".lock".
    const QByteArray folder = QCryptographicHash::hash(installation.path().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(tempFolder).filePath("verdanta-" + folder.left(16) + ".lock");
}

} // namespace

class SingleCopy : public QObject
{
    Q_OBJECT
private slots:
    void aSecondCopyEndsAtOnceAndSilently_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("with another temp folder") << "temp";
        QTest::newRow("while the first is frozen") << "frozen";
        QTest::newRow("long after the first started") << "later";
        QTest::newRow("started by another account") << "account";
    }

    void aSecondCopyEndsAtOnceAndSilently()
    {
        QFETCH(QString, how);
        Installation installation(true);
        // For the "account" row the second copy gets the second account's environment and the step
        // that drops to that account, while the first copy runs as the test's own account.
        QProcessEnvironment environment = installation.environment();
        std::function<void()> account;
        if (how == "account") {
            if (!secondAccountCanRun())
                QSKIP(NoSecondAccount);
            installation.shareWith(SecondAccount, SecondGroup, "second");
            environment = installation.environmentOf("second");
            account = asSecondAccount;
        }
        Copy first(installation);
        QVERIFY(waitUntil([&] { return installation.mainWindowUp(); }));
        if (how == "temp") {
            // A different TMPDIR shows the second copy finds the first without any file in its own
            // temp folder.
            QDir().mkpath(installation.around("other-tmp"));
            environment.insert("TMPDIR", installation.around("other-tmp"));
        } else if (how == "frozen") {
            // SIGSTOP freezes the first copy; the SIGCONT below wakes it again before the check
            // that it still runs.
            first.send(SIGSTOP);
        } else if (how == "later") {
            // Past any time after which a lock could be taken for stale.
            QTest::qWait(31000);
        }

        QElapsedTimer ending;
        ending.start();
        Copy second(environment, account);
        QVERIFY(second.endedCleanly());
        // The elapsed time is printed when it fails.
        QVERIFY2(ending.elapsed() < AtOnceMs, qPrintable(QString::number(ending.elapsed())));
        first.send(SIGCONT);
        QVERIFY(first.isRunning());
    }

    void aStartAfterACopyWasKilledReachesItsMainWindow_data()
    {
        QTest::addColumn<bool>("anotherAccount");
        QTest::newRow("by the same account") << false;
        QTest::newRow("by another account") << true;
    }

    void aStartAfterACopyWasKilledReachesItsMainWindow()
    {
        QFETCH(bool, anotherAccount);
        Installation installation(true);
        if (anotherAccount) {
            if (!secondAccountCanRun())
                QSKIP(NoSecondAccount);
            installation.shareWith(SecondAccount, SecondGroup, "second");
        }
        {
            Copy killed(installation);
            QVERIFY(waitUntil([&] { return installation.mainWindowUp(); }));
            // SIGKILL leaves the copy no chance to release anything; the block ends the Copy
            // before the next one starts.
            killed.send(SIGKILL);
        }
        const QString user = anotherAccount ? "second" : "user";
        // The next copy runs as the same account, or as the second one with its rights dropped.
        Copy next(installation.environmentOf(user), anotherAccount ? asSecondAccount : std::function<void()>());
        QVERIFY(reachesItsMainWindow(next, installation, user));
    }

    void nothingInTheTempFolderKeepsTheFarmerOut_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("an empty file where the old lock lay") << "empty";
        QTest::newRow("another account's unreadable file there") << "unreadable";
        QTest::newRow("a folder there") << "folder";
        QTest::newRow("a read-only temp folder") << "read-only";
        QTest::newRow("a full temp folder") << "full";
    }

    void nothingInTheTempFolderKeepsTheFarmerOut()
    {
        QFETCH(QString, what);
        Installation installation(true);
        QProcessEnvironment environment = installation.environment();
        // Where an earlier version's lock would lie in this installation's own temp folder.
        const QString oldLock = oldLockIn(installation.around("tmp"), installation);
        std::optional<SmallDisk> disk;
        if (what == "empty") {
            write(oldLock, QByteArray());
        } else if (what == "unreadable") {
            write(oldLock, "4242\nverdanta\nanother-host\n");
            QVERIFY(::chown(QFile::encodeName(oldLock).constData(), SecondAccount, SecondGroup) == 0);
            // Owned by the second account with no permissions at all, so this start can neither
            // read nor remove it.
            QVERIFY(QFile::setPermissions(oldLock, {}));
        } else if (what == "folder") {
            QVERIFY(QDir().mkpath(oldLock));
        } else {
            // 256 << 10 is 262144 bytes, a disk of 256 KiB of its own.
            disk.emplace(256 << 10);
            if (!disk->mounted())
                QSKIP("a small disk of its own needs root");
            if (what == "read-only")
                QVERIFY(disk->makeReadOnly());
            else
                disk->leaveFree(0);
            // The copy's temp folder is moved onto the small disk.
            environment.insert("TMPDIR", disk->path());
        }

        Copy copy(environment);
        QVERIFY(reachesItsMainWindow(copy, installation));
    }
};

// The program folder on a disk that grants no locks; the test program runs
// with the C library's lock calls replaced (NO_LOCKS_BELOW).
class LocksRefused : public QObject
{
    Q_OBJECT

    // Refuses the locks below the test's program folder while it lives.
    struct LocklessFolder
    {
        // Uses the canonical path, so a folder reached through a symbolic link is named the same
        // way as its real path.
        explicit LocklessFolder(const QString &path)
        {
            qputenv("NO_LOCKS_BELOW", QFile::encodeName(QDir(path).canonicalPath()));
        }
        // Unsetting on destruction gives later tests their locks back.
        ~LocklessFolder() { qunsetenv("NO_LOCKS_BELOW"); }
    };

    // The refusal text expected both from the start and from the engine, naming the file that
    // could not be locked.
    static QString refusal(const QString &path)
    {
        return "Could not lock '" + path + "': the disk that holds it grants no file locks (No locks available)";
    }

private slots:
    void theStartSaysTheDiskGrantsNoLocks()
    {
        TestFolder folder(false);
        const LocklessFolder lockless(folder.path());
        ModalBoxes boxes;
        // Main fails before any main window exists and shows only one box, which wraps the refusal
        // for the lock file beside the database with 75 and line [10031].
        QVERIFY(!Main(loadMainWindow));
        QCOMPARE(boxes.texts(), QStringList{"Error launching Program. [" + refusal(folder.file("selworth.kx2.lock"))
                                            + " 75] line [10031]"});
        QVERIFY(!frmMain::instance());
    }

    // A database of another program there too, such as the herd records.
    void theEngineSaysTheDiskGrantsNoLocks()
    {
        TestFolder folder(false);
        const LocklessFolder lockless(folder.path());
        try {
            // Opening must throw an EngineError carrying the same refusal text and the number 75.
            Database::open(folder.databasePath(), MainDatabaseKind);
            QFAIL("the database opened");
        } catch (const EngineError &e) {
            QCOMPARE(e.text(), refusal(folder.databasePath()));
            QCOMPARE(e.number(), 75);
        }
    }
};

VERDANTA_TEST(SingleCopy)
VERDANTA_TEST(LocksRefused)
#include "tst_single_copy.moc"
