#include "FtpServer.h"
#include "HelpFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/WindowGeometry.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The help archive on the update server, holding the main window's movie.
void publishHelp(const FtpServer &server)
{
    QTemporaryDir work;
    QFile movie(QDir(work.path()).filePath("getmap.swf"));
    movie.open(QIODevice::WriteOnly);
    movie.write(solidMovie(Qt::blue));
    movie.close();
    const QString folder = server.file("update/selworth/help");
    QDir().mkpath(folder);
    QCOMPARE(ZipArchive::zip(folder + "/selworth_help.zip", work.path(), {"getmap.swf"}), ZipArchive::Success);
}

void pointAt(HelpFixture &f, const QString &host, const FtpServer &server)
{
    QDir().mkpath(f.file("windows"));
    f.setConfig("Transfer/CAFile", server.caFile());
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
        boxes.press(QMessageBox::Yes).handle([&played](QWidget *window) {
            played << movieOf(window);
            window->close();
        });
        QTest::keyClick(w, Qt::Key_F1);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(played, QStringList{"getmap.swf"});
        QVERIFY(HelpInstalled);
        QVERIFY(QFile::exists(f.file("help/getmap.swf")));
        QCOMPARE(w->findChild<QAction *>("mnuFlashHelp")->text(), QString("&Help Movies"));
    }

    void unreachableServerChangesNothing()
    {
        FtpServer server;
        HelpFixture f;
        pointAt(f, "127.0.0.1:1", server);
        frmMain *w = f.open();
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
};

VERDANTA_TEST(HelpDownload)
#include "tst_help_download.moc"
