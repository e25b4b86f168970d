/*
 * Checks how ProgressDisplay turns transfer progress reports into the main window's progress bar
 * and label. It also checks that timer ticks sample the byte count to give a rate in KB/s, and
 * that the progress strip is added to and removed from the window's bottom. Each test opens a
 * fresh main window through MainWindowFixture, calls the display's methods directly, and reads the
 * widgets by object name and the display's public counters.
 */
#include "MainWindowFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/FtpClient.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"
#include "transfer/ProgressDisplay.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

class TransferProgress : public QObject
{
    Q_OBJECT
private slots:
    // Every row comes after a first report of 400 of 800 bytes, so the display starts at 50%. A
    // total of 0 leaves that state as it was. A whole file, another method or another status
    // leaves the bar at 0 and the label empty.
    void progressEvents_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint32>("progressBytes");
        const QString before = "Downloading Update...50% complete at 0 KB/s";
        // 200 of 800 bytes gives 25. 1 of 3 gives 33, with the remainder dropped, and a store is
        // labelled the same way as a retrieve.
        QTest::newRow("800 bytes at 200") << FtpClient::MethodRetrieve << 1 << qint64(200) << qint64(800) << 25
                                          << "Downloading Update...25% complete at 0 KB/s" << 200;
        QTest::newRow("store under way") << FtpClient::MethodStore << 1 << qint64(1) << qint64(3) << 33
                                         << "Downloading Update...33% complete at 0 KB/s" << 1;
        QTest::newRow("total of 0") << FtpClient::MethodRetrieve << 1 << qint64(5) << qint64(0) << 50 << before << 400;
        QTest::newRow("whole file") << FtpClient::MethodRetrieve << 1 << qint64(800) << qint64(800) << 0 << "" << 800;
        // Method 3 is neither transfer method, and status 0 is no transfer under way. In both, the
        // byte count keeps the 400 of the first report.
        QTest::newRow("other method") << 3 << 1 << qint64(10) << qint64(800) << 0 << "" << 400;
        QTest::newRow("other status") << FtpClient::MethodStore << 0 << qint64(10) << qint64(800) << 0 << "" << 400;
    }

    void progressEvents()
    {
        QFETCH(int, method);
        QFETCH(int, status);
        QFETCH(qint64, bytes);
        QFETCH(qint64, total);
        QFETCH(int, bar);
        QFETCH(QString, label);
        QFETCH(qint32, progressBytes);
        MainWindowFixture f;
        frmMain *w = f.open();
        ProgressDisplay *p = w->progressDisplay();
        p->Ftp1_Progress(FtpClient::MethodRetrieve, 1, QString(), 400, 800);
        p->Ftp1_Progress(method, status, QString(), bytes, total);
        QCOMPARE(w->findChild<QProgressBar *>("ProgressBar1")->value(), bar);
        QCOMPARE(w->findChild<QLabel *>("lblUpdate")->text(), label);
        QCOMPARE(p->ProgressBytes, progressBytes);
    }

    void rateIsSampledEveryOtherTick_data()
    {
        QTest::addColumn<qint32>("moved");
        QTest::addColumn<qint32>("rate");
        // The rate is the bytes moved between the sample and the next tick over 256, rounded half
        // to even: 512 gives 2, 640 (2.5) gives 2, and 896 (3.5) gives 4.
        QTest::newRow("512 bytes") << 512 << 2;
        QTest::newRow("no movement") << 0 << 0;
        QTest::newRow("half to even, down") << 640 << 2;
        QTest::newRow("half to even, up") << 896 << 4;
    }

    void rateIsSampledEveryOtherTick()
    {
        QFETCH(qint32, moved);
        QFETCH(qint32, rate);
        MainWindowFixture f;
        ProgressDisplay *p = f.open()->progressDisplay();
        p->Timer1_Timer();
        QCOMPARE(p->ProgressSampleBytes, 0);
        p->Ftp1_Progress(FtpClient::MethodStore, 1, QString(), 1000, 100000);
        // The tick after a report takes the bytes so far as its sample.
        p->Timer1_Timer();
        QCOMPARE(p->ProgressSampleBytes, 1000);
        p->Ftp1_Progress(FtpClient::MethodStore, 1, QString(), 1000 + moved, 100000);
        // The following tick turns the bytes moved since the sample into TransferRateKB and clears
        // the sample.
        p->Timer1_Timer();
        QCOMPARE(p->TransferRateKB, rate);
        QCOMPARE(p->ProgressSampleBytes, 0);
        // The next report shows the new rate in the label.
        p->Ftp1_Progress(FtpClient::MethodStore, 1, QString(), 2000 + moved, 100000);
        QVERIFY(w(f)->findChild<QLabel *>("lblUpdate")->text().endsWith(QString(" complete at %1 KB/s").arg(rate)));
    }

    void stripGrowsAndShrinksTheWindow()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        const int height = outerSizeTwips(w).height();
        auto *bar = w->findChild<QProgressBar *>("ProgressBar1");
        auto *label = w->findChild<QLabel *>("lblUpdate");
        auto *timer = w->findChild<QTimer *>("Timer1");
        // Showing the strip adds 800 twips to the outer height, shows the bar and label, starts
        // Timer1 and resets the bar to 0.
        w->progressDisplay()->showStrip();
        // 800 twips are not a whole number of pixels.
        QVERIFY(qAbs(outerSizeTwips(w).height() - height - 800) < Twips::PerPixel);
        QVERIFY(bar->isVisible() && label->isVisible() && timer->isActive());
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->y() + bar->height(), bar->parentWidget()->height());
        // Removing it gives back the exact height, hides both widgets, stops the timer and clears
        // the label.
        w->progressDisplay()->removeStrip();
        QCOMPARE(outerSizeTwips(w).height(), height);
        QVERIFY(!bar->isVisible() && !label->isVisible() && !timer->isActive());
        QCOMPARE(label->text(), QString());
    }

private:
    // The fixture's window, for a test that kept only the display.
    static frmMain *w(const MainWindowFixture &f) { return f.window(); }
};

VERDANTA_TEST(TransferProgress)
#include "tst_progress.moc"
