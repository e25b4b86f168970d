/*
 * Checks that the program's configuration, database, pictures, backup archive and partial download
 * are readable by the owner alone under umask 000 and 022. One test lays the files out with the
 * build's own copy and database steps and starts the program the documented way; ModeWhileMoving
 * samples a file's mode each time the progress bar moves. Others plant a symbolic link at the
 * restore's partial-download name, or change the mode and owner of the database and a picture
 * before a restore, and check what the restore leaves.
 */
#include "DocumentedConfiguration.h"
#include "FtpServer.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "StartRun.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "startup/StartProcedure.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// QFile::permissions reports the User flags alongside the Owner ones for the current user's own
// files, so both sets are expected.
const auto Owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
// A folder also needs the execute bits to be entered.
const auto OwnerFolder = Owner | QFile::ExeOwner | QFile::ExeUser;
const QString Archive = "farm0001.zip";

// The installation configuration and the database, laid out by the build's own steps.
void layOutAsTheBuildDoes(const TestFolder &f)
{
    // Both are removed first so that the build's steps create them afresh under the test's umask.
    QFile::remove(f.file("verdanta.ini"));
    QFile::remove(f.databasePath());
    QCOMPARE(QProcess::execute(VERDANTA_CMAKE, {"-DSOURCE=" + QString(VERDANTA_DATA_DIR) + "/verdanta.ini.example",
                                                "-DTARGET=" + f.file("verdanta.ini"), "-P", VERDANTA_COPY_IF_MISSING}),
             0);
    QCOMPARE(QProcess::execute(VERDANTA_MAKEDB, {f.databasePath(), VERDANTA_SCHEMA}), 0);
}

void run(frmMain *w, const char *item)
{
    w->findChild<QAction *>(item)->trigger();
}

// The mode of a file each time the progress bar moves while the file is there.
class ModeWhileMoving
{
public:
    ModeWhileMoving(frmMain *w, const QString &path)
    {
        // The lambda is bound to m_context, so destroying the watcher disconnects it before m_seen
        // goes away.
        QObject::connect(w->findChild<QProgressBar *>("ProgressBar1"), &QProgressBar::valueChanged, &m_context,
                         [this, path] {
                             // The mode is sampled only while the file exists, so an empty list
                             // means the file was never there while the bar moved.
                             if (QFile::exists(path))
                                 m_seen << QFile::permissions(path);
                         });
    }
    QList<QFile::Permissions> seen() const { return m_seen; }

private:
    QObject m_context;
    QList<QFile::Permissions> m_seen;
};

struct stat statOf(const QString &path)
{
    // Zeroed so that a failing stat yields mode 0 and uid 0.
    struct stat file = {};
    ::stat(QFile::encodeName(path).constData(), &file);
    return file;
}

} // namespace

// What holds a secret (the transfer password, the records) is readable by
// the farmer's account alone, whatever umask his session has.
class FilesOfTheFarmerAlone : public QObject
{
    Q_OBJECT
private slots:
    // The umask is process-wide and the data rows change it, so each test ends with it back at
    // 022.
    void cleanup() { ::umask(022); }

    void everyFileIsPrivateWhateverTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("umask 000") << 0;
        QTest::newRow("umask 022") << 022;
    }

    void everyFileIsPrivateWhateverTheUmask()
    {
        QFETCH(int, mask);
        ::umask(mode_t(mask));
        FtpServer server;
        TestFolder f(false);
        // The maps folder is removed so that the mode it has after start-up is the one the program
        // gave it.
        QDir(f.file("maps")).removeRecursively();
        layOutAsTheBuildDoes(f);
        QCOMPARE(QFile::permissions(f.file("verdanta.ini")), Owner);
        QCOMPARE(QFile::permissions(f.databasePath()), Owner);

        clearSettings();
        resetStartValues();
        configureAsDocumented(f, server);
        ModalBoxes boxes;
        acceptAgreement(boxes);
        QVERIFY(Main(loadMainWindow));
        auto *w = qobject_cast<frmMain *>(frmMain::instance());
        QVERIFY(w);
        QCOMPARE(QFile::permissions(f.databasePath()), Owner);
        QCOMPARE(QFile::permissions(f.file("maps")), OwnerFolder);

        // Two OK answers, for the completion boxes of the backup and the restore checked below.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        {
            const ModeWhileMoving archive(w, f.file(Archive));
            run(w, "mnuBackup");
            QVERIFY(!archive.seen().isEmpty());
            // Each sampled mode must be Owner: the expected list repeats Owner as many times as
            // samples were taken.
            QCOMPARE(archive.seen(), QList<QFile::Permissions>(archive.seen().size(), Owner));
        }
        {
            // The restore downloads to a hidden partial name, here .farm0001.zip.part.
            const ModeWhileMoving arriving(w, f.file("." + Archive + ".part"));
            run(w, "mnuRestore");
            QVERIFY(!arriving.seen().isEmpty());
            QCOMPARE(arriving.seen(), QList<QFile::Permissions>(arriving.seen().size(), Owner));
        }
        // Only the last two boxes are compared, because the agreement box comes before them.
        QCOMPARE(boxes.texts().mid(boxes.texts().size() - 2),
                 (QStringList{"Remote Backup Complete!", "Remote Restore Complete!"}));
        QCOMPARE(QFile::permissions(f.databasePath()), Owner);
        closeMainWindow();
    }

    // Another account's link at the place where the backup arrives is
    // neither followed nor written through, and the restore goes on.
    void aLinkWhereTheBackupArrivesIsNotFollowed()
    {
        FtpServer server;
        MainWindowFixture f;
        f.addMap("North");
        f.setConfig("Transfer/CAFile", server.caFile());
        SaveScrambledSetting("BackupURL", server.host());
        SaveScrambledSetting("UpdateID", FtpServer::User);
        SaveScrambledSetting("UpdatePW", FtpServer::Password);
        SaveScrambledSetting("InstallationID", "farm0001");
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        run(w, "mnuBackup");
        write(f.file("victim"), "another account's target");
        // The link at the partial-download name is made after the backup, so only the restore
        // meets it.
        QVERIFY(QFile::link(f.file("victim"), f.file("." + Archive + ".part")));
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts(), (QStringList{"Remote Backup Complete!", "Remote Restore Complete!"}));
        QCOMPARE(contents(f.file("victim")), QByteArray("another account's target"));
        // The link is gone after the restore.
        QVERIFY(!QFileInfo::exists(f.file("." + Archive + ".part")));
    }

    // The restored database and pictures keep the mode, and the owner, of
    // the files they replace; a picture that was not there is private.
    void aRestoreKeepsWhoMayReadTheFilesItReplaces_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::newRow("mode") << false;
        QTest::newRow("mode and owner") << true;
    }

    void aRestoreKeepsWhoMayReadTheFilesItReplaces()
    {
        QFETCH(bool, owner);
        // Only the mode-and-owner row needs root, for chown.
        if (owner && ::geteuid() != 0)
            QSKIP("giving a file to another account (nobody) needs root");
        FtpServer server;
        MainWindowFixture f;
        const qint64 north = f.addMap("North");
        const qint64 south = f.addMap("South");
        f.setConfig("Transfer/CAFile", server.caFile());
        SaveScrambledSetting("BackupURL", server.host());
        SaveScrambledSetting("UpdateID", FtpServer::User);
        SaveScrambledSetting("UpdatePW", FtpServer::Password);
        SaveScrambledSetting("InstallationID", "farm0001");
        // Looks up the picture's file name in tblMap's Image column for the given map index.
        const auto picture = [&f](qint64 map) {
            return f.file("maps/" + DB.first("SELECT [Image] FROM tblMap WHERE [Index] = ?", {map}).value(0).toString());
        };
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        run(w, "mnuBackup");

        // South's picture is removed so the restore creates it anew: it must come out Owner and
        // belong to the effective user.
        QFile::remove(picture(south));
        // 0640 and 0604 both differ from the owner-only mode, so keeping them is visible after the
        // restore.
        QVERIFY(::chmod(QFile::encodeName(f.databasePath()).constData(), 0640) == 0);
        QVERIFY(::chmod(QFile::encodeName(picture(north)).constData(), 0604) == 0);
        // 65534 is used as both uid and gid for the account the test calls nobody.
        const uid_t nobody = 65534;
        if (owner) {
            QVERIFY(::chown(QFile::encodeName(f.databasePath()).constData(), nobody, nobody) == 0);
            QVERIFY(::chown(QFile::encodeName(picture(north)).constData(), nobody, nobody) == 0);
        }
        run(w, "mnuRestore");
        QCOMPARE(boxes.texts(), (QStringList{"Remote Backup Complete!", "Remote Restore Complete!"}));
        // Masking with 07777 keeps the permission bits with setuid, setgid and sticky, dropping
        // the file-type bits.
        QCOMPARE(statOf(f.databasePath()).st_mode & 07777, mode_t(0640));
        QCOMPARE(statOf(picture(north)).st_mode & 07777, mode_t(0604));
        QCOMPARE(QFile::permissions(picture(south)), Owner);
        QCOMPARE(statOf(picture(south)).st_uid, ::geteuid());
        if (owner) {
            QCOMPARE(statOf(f.databasePath()).st_uid, nobody);
            QCOMPARE(statOf(f.databasePath()).st_gid, gid_t(nobody));
            QCOMPARE(statOf(picture(north)).st_uid, nobody);
        }
    }
};

VERDANTA_TEST(FilesOfTheFarmerAlone)
#include "tst_private_files.moc"
