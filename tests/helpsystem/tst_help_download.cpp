/*
 * Drives the help download from F1 in the main window against a local FTPS server. Each test
 * publishes a help archive under update/selworth/help, points the stored update settings at the
 * server, opens the main window and answers the boxes. The tests cover a movie that plays at once
 * after the download, an unreachable server, archives that are damaged, escape their folder or
 * would fill the disk, proxies left unused, the permissions of what is written, and links placed
 * where files are written. A second class runs only alone, with the zip library replaced.
 */
#include "FtpServer.h"
#include "HelpFixture.h"
#include "HostileArchives.h"
#include "LoggingProxy.h"
#include "ModalBoxes.h"
#include "SmallDisk.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/WindowGeometry.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The help archive on the update server, holding the main window's movie.
void publishHelp(const FtpServer &server)
{
    // The movie is packed from a temporary folder, so only the archive on the server remains
    // afterwards.
    QTemporaryDir work;
    QFile movie(QDir(work.path()).filePath("getmap.swf"));
    movie.open(QIODevice::WriteOnly);
    movie.write(solidMovie(Qt::blue));
    movie.close();
    const QString folder = server.file("update/selworth/help");
    QDir().mkpath(folder);
    // QCOMPARE can only return from a void function, which is why this helper returns nothing.
    QCOMPARE(ZipArchive::zip(folder + "/selworth_help.zip", work.path(), {"getmap.swf"}), ZipArchive::Success);
}

// F1 in the main window with no movies installed, the download answered Yes
// and every later box answered; gives the texts of the boxes.
QStringList downloadOnF1(frmMain *w)
{
    ModalBoxes boxes;
    bool movieWindow = false;
    // Yes answers the download offer; every other window is closed, and a movie window among them
    // stands for a download that worked.
    boxes.press(QMessageBox::Yes).handle([&](QWidget *box) {
        movieWindow = movieWindow || !movieOf(box).isEmpty();
        box->close();
    });
    QTest::keyClick(w, Qt::Key_F1);
    // A movie window replaces the box texts, so a test that expects a failure sees it as an
    // unexpected entry.
    return movieWindow ? QStringList{"(a movie window)"} : boxes.texts();
}

// The help is left uninstalled: the menu as it was, and the next F1 offers
// the download again.
void checkLeftUninstalled(frmMain *w)
{
    QVERIFY(!HelpInstalled);
    QCOMPARE(w->findChild<QAction *>("mnuFlashHelp")->text(), QString("Verdanta &Help"));
    ModalBoxes boxes;
    // No, No and Ok answer the offer again; the first box must still be the offer, the last the
    // notice that no help is available, and all three answers must be used up.
    boxes.press(QMessageBox::No).press(QMessageBox::No).press(QMessageBox::Ok);
    QTest::keyClick(w, Qt::Key_F1);
    QVERIFY(boxes.allAnswered());
    QVERIFY(boxes.texts().first().startsWith("You do not have help files installed."));
    QCOMPARE(boxes.last(), QString("No help files are available."));
}

void pointAt(HelpFixture &f, const QString &host, const FtpServer &server)
{
    // The download's temporary file is written under windows/temp, so the windows folder must
    // exist first.
    QDir().mkpath(f.file("windows"));
    // The server's CA file lets the FTPS connection accept the test server.
    f.setConfig("Transfer/CAFile", server.caFile());
    // The update settings are stored scrambled; the directory ends in a slash, and the help
    // archive is looked for in the help folder below it.
    SaveScrambledSetting("UpdateURL", host);
    SaveScrambledSetting("UpdateID", FtpServer::User);
    SaveScrambledSetting("UpdatePW", FtpServer::Password);
    SaveScrambledSetting("UpdateDir", "update/selworth/");
}

} // namespace

class HelpDownload : public QObject
{
    Q_OBJECT
private slots:
    void downloadedMoviesPlayAtOnce()
    {
        FtpServer server;
        QVERIFY(server.running());
        publishHelp(server);
        HelpFixture f;
        pointAt(f, server.host(), server);
        frmMain *w = f.open();
        QVERIFY(!HelpInstalled);
        QStringList played;
        ModalBoxes boxes;
        // played records the movie of each window that comes after the Yes box; exactly one entry,
        // getmap.swf, shows that the downloaded movie plays without a restart.
        boxes.press(QMessageBox::Yes).handle([&played](QWidget *window) {
            played << movieOf(window);
            window->close();
        });
        QTest::keyClick(w, Qt::Key_F1);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(played, QStringList{"getmap.swf"});
        QVERIFY(HelpInstalled);
        QVERIFY(QFile::exists(f.file("help/getmap.swf")));
        // Once movies are installed, the menu entry no longer reads Verdanta &Help.
        QCOMPARE(w->findChild<QAction *>("mnuFlashHelp")->text(), QString("&Help Movies"));
    }

    void unreachableServerChangesNothing()
    {
        FtpServer server;
        HelpFixture f;
        // The address given is not the test server's; the server object is used here only for its
        // CA file.
        pointAt(f, "127.0.0.1:1", server);
        frmMain *w = f.open();
        // The main window's outer size must come through unchanged, and the progress bar must end
        // up hidden.
        const QSize before = outerSizeTwips(w);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes).press(QMessageBox::Ok);
        QTest::keyClick(w, Qt::Key_F1);
        QVERIFY(boxes.allAnswered());
        QVERIFY(boxes.last().startsWith("The help files could not be downloaded: "));
        QCOMPARE(boxes.icons().last(), QMessageBox::Warning);
        QVERIFY(!HelpInstalled);
        QCOMPARE(outerSizeTwips(w), before);
        QVERIFY(!w->findChild<QProgressBar *>("ProgressBar1")->isVisible());
        QCOMPARE(w->findChild<QAction *>("mnuFlashHelp")->text(), QString("Verdanta &Help"));
    }

    void anArchiveThatCannotBeUnpackedLeavesTheHelpUninstalled_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a ZIP archive") << "damaged" << "Error [501] unzipping file.";
        QTest::newRow("an entry outside the help folder") << "outside" << "Error [504] unzipping file.";
    }

    void anArchiveThatCannotBeUnpackedLeavesTheHelpUninstalled()
    {
        QFETCH(QString, archive);
        QFETCH(QString, message);
        FtpServer server;
        QVERIFY(server.running());
        const QString published = server.file("update/selworth/help/selworth_help.zip");
        QDir().mkpath(server.file("update/selworth/help"));
        if (archive == "damaged") {
            write(published, "PK\x03\x04 and then nothing of an archive");
        } else {
            QTemporaryDir work;
            QDir(work.path()).mkpath("in");
            write(work.path() + "/getmap.swf", solidMovie(Qt::blue));
            // Packed from the in folder, the entry is named ../getmap.swf, which climbs out of the
            // folder it is unpacked into; neither help/getmap.swf nor a getmap.swf in the program
            // folder may appear.
            QCOMPARE(ZipArchive::zip(published, work.path() + "/in", {"../getmap.swf"}), ZipArchive::Success);
        }
        HelpFixture f;
        pointAt(f, server.host(), server);
        frmMain *w = f.open();
        const QStringList boxes = downloadOnF1(w);
        // Two boxes: the offer, answered Yes, and the unzip error.
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes.first().startsWith("You do not have help files installed."));
        QCOMPARE(boxes.last(), message);
        QVERIFY(!QFile::exists(f.file("help/getmap.swf")));
        QVERIFY(!QFile::exists(f.file("getmap.swf")));
        checkLeftUninstalled(w);
    }

    // A help folder on a disk of 16 MiB, an archive that would fill it.
    void aZipBombInstallsNothingAndGivesTheRoomBack_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("result");
        QTest::newRow("more than the disk holds") << "honest" << ZipArchive::NoRoom;
        QTest::newRow("declaring more than deflate can make") << "lying" << ZipArchive::Implausible;
    }

    void aZipBombInstallsNothingAndGivesTheRoomBack()
    {
        QFETCH(QString, archive);
        QFETCH(int, result);
        FtpServer server;
        QVERIFY(server.running());
        QTemporaryDir work;
        write(work.filePath("in/getmap.swf"), solidMovie(Qt::blue));
        // Zeros pack small, so 48 MiB of them exceed the 16 MiB disk; the 1 MiB entry in the other
        // row is then rewritten to declare 3 GiB, more than its packed bytes could inflate to.
        write(work.filePath("in/movie01.swf"), QByteArray(archive == "honest" ? 48 << 20 : 1 << 20, '\0'));
        const QString published = server.file("update/selworth/help/selworth_help.zip");
        QDir().mkpath(server.file("update/selworth/help"));
        QCOMPARE(ZipArchive::zip(published, work.filePath("in"), {"getmap.swf", "movie01.swf"}), ZipArchive::Success);
        if (archive == "lying")
            write(published, withDeclaredSize(contents(published), "movie01.swf", 3u << 30));
        SmallDisk disk(16 << 20);
        QVERIFY2(disk.mounted(), "a small file system could not be mounted");
        HelpFixture f;
        // The help folder is a link to the small disk, so whatever is unpacked lands there.
        QVERIFY(QFile::link(disk.path(), f.file("help")));
        pointAt(f, server.host(), server);
        frmMain *w = f.open();
        const qint64 free = disk.freeBytes();
        const QStringList boxes = downloadOnF1(w);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.last(), QString("Error [%1] unzipping file.").arg(result));
        // Free space and contents the same as before the download: nothing partial is left on the
        // disk.
        QCOMPARE(disk.freeBytes(), free);
        QCOMPARE(filesBelow(disk.path()), (QMap<QString, QByteArray>{}));
        checkLeftUninstalled(w);
    }

    // Proxy variables of the session change nothing: the help archive comes
    // straight from the server over FTPS, and the movie plays.
    void theSessionsProxiesSeeNoHelpDownload()
    {
        FtpServer server;
        LoggingProxy proxy;
        QVERIFY(proxy.running());
        publishHelp(server);
        HelpFixture f;
        pointAt(f, server.host(), server);
        frmMain *w = f.open();
        QCOMPARE(downloadOnF1(w), QStringList{"(a movie window)"});
        QVERIFY(HelpInstalled);
        // An empty list means the download never went through the proxy.
        QCOMPARE(proxy.connections(), QByteArrayList());
    }

    // The help folder and the work folder are made the farmer's alone, and
    // so is every file fetched or unpacked, whatever the umask.
    void theHelpIsTheFarmersAlone_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("umask 000") << 0;
        QTest::newRow("umask 022") << 022;
    }

    void theHelpIsTheFarmersAlone()
    {
        QFETCH(int, mask);
        // umask returns the old mask, which is restored once the download is done so that later
        // tests run under it.
        const mode_t before = ::umask(mode_t(mask));
        FtpServer server;
        publishHelp(server);
        HelpFixture f;
        pointAt(f, server.host(), server);
        frmMain *w = f.open();
        QFile::Permissions archive;
        // The .part file exists only while the archive arrives, so its permissions are sampled at
        // each progress step; if it is never seen, archive stays empty and the comparison fails.
        connect(w->findChild<QProgressBar *>("ProgressBar1"), &QProgressBar::valueChanged, this, [&] {
            if (QFile::exists(f.file("windows/temp/.selworth_help.zip.part")))
                archive = QFile::permissions(f.file("windows/temp/.selworth_help.zip.part"));
        });
        QCOMPARE(downloadOnF1(w), QStringList{"(a movie window)"});
        ::umask(before);
        // The comparisons are exact, so under umask 000 they show that the program sets the modes
        // itself rather than relying on the mask.
        const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        const auto folder = owner | QFile::ExeOwner | QFile::ExeUser;
        QCOMPARE(archive, owner);
        QCOMPARE(QFile::permissions(f.file("help")), folder);
        QCOMPARE(QFile::permissions(f.file("help/getmap.swf")), owner);
        QCOMPARE(QFile::permissions(f.file("windows/temp")), folder);
    }

    // Another account's link at the place of a download, or of a file being
    // unpacked, is neither followed nor written through.
    void aLinkAtADownloadsPlaceIsNotFollowed_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("the archive arriving") << "windows/temp/.selworth_help.zip.part";
        QTest::newRow("the movie unpacked") << "help/.getmap.swf.part";
    }

    void aLinkAtADownloadsPlaceIsNotFollowed()
    {
        QFETCH(QString, link);
        FtpServer server;
        publishHelp(server);
        HelpFixture f;
        pointAt(f, server.host(), server);
        write(f.file("victim"), "another account's target");
        QDir().mkpath(QFileInfo(f.file(link)).path());
        // The link points at a file outside both help and temp; the download must write its own
        // file rather than write through the link.
        QVERIFY(QFile::link(f.file("victim"), f.file(link)));
        frmMain *w = f.open();
        QCOMPARE(downloadOnF1(w), QStringList{"(a movie window)"});
        // The target keeps its text and the movie arrives whole in its place.
        QCOMPARE(contents(f.file("victim")), QByteArray("another account's target"));
        QCOMPARE(contents(f.file("help/getmap.swf")), solidMovie(Qt::blue));
    }
};

VERDANTA_TEST(HelpDownload)

// Runs alone, with a zip library first on the library path that loads but
// lacks its symbols.
class HelpDownloadWithoutZipLibrary : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Skipped unless the environment names this class as the one to run.
        if (qgetenv("VERDANTA_TEST_CLASS") != "HelpDownloadWithoutZipLibrary")
            QSKIP("runs alone, with the zip library replaced");
    }

    void theUnzipNamesTheLibraryAndLeavesTheHelpUninstalled()
    {
        FtpServer server;
        QVERIFY(server.running());
        QDir().mkpath(server.file("update/selworth/help"));
        // A sound archive, packed by the zip tool since the program's own cannot here.
        QTemporaryDir work;
        write(work.path() + "/getmap.swf", solidMovie(Qt::blue));
        QProcess zip;
        zip.setWorkingDirectory(work.path());
        // The external zip tool runs in the work folder, so the entry is named getmap.swf alone.
        zip.start("zip", {"-q", server.file("update/selworth/help/selworth_help.zip"), "getmap.swf"});
        QVERIFY(zip.waitForFinished() && zip.exitCode() == 0);
        HelpFixture f;
        pointAt(f, server.host(), server);
        frmMain *w = f.open();
        const QStringList boxes = downloadOnF1(w);
        QCOMPARE(boxes.size(), 2);
        // The message must name the library and the symbol it lacks, and end with the code and the
        // procedure where the failure happened.
        QVERIFY2(boxes.last().startsWith("Error in loading DLL: the zip library could not be loaded (the library ")
                     && boxes.last().contains("libzip.so.4 lacks the symbol zip_open")
                     && boxes.last().endsWith(") [48] in UnZipFile2() in modSubs."),
                 qPrintable(boxes.last()));
        QVERIFY(!QFile::exists(f.file("help/getmap.swf")));
        checkLeftUninstalled(w);
    }
};

VERDANTA_TEST(HelpDownloadWithoutZipLibrary)
#include "tst_help_download.moc"
