/*
 * Checks that a download which keeps trickling bytes is still ended by the client's own stall
 * limit, with no shortening of the wait. A local server is set to feed the 4096-byte file slowly.
 * The test expects Retrieve to throw a Stalled error whose text names the 1 KB in 60 seconds rule.
 * It also expects at least a full minute to have passed, and the local folder to be left exactly
 * as it was.
 */
#include "FtpServer.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "platform/EngineError.h"
#include "platform/FtpClient.h"

#include <QElapsedTimer>
#include <QDir>
#include <QTest>

// The transfer tests end their stalls within seconds; this one waits the
// program's own limit in full, as a farmer's transfer does.
class StallLimit : public QObject
{
    Q_OBJECT
private slots:
    void aTrickleIsWaitedForAMinuteThenEnded()
    {
        FtpServer::Options options;
        options.trickleBytes = 40;
        options.trickleSeconds = 25;
        FtpServer server(options);
        TestFolder f;
        f.setConfig("Transfer/CAFile", server.caFile());
        write(server.file("backup.zip"), QByteArray(4096, 'x'));
        const QString local = f.file("backup.zip");
        // Hidden entries are listed too, so a hidden part file left behind by the failed fetch
        // would make the comparison at the end fail.
        const QStringList before = QDir(f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        FtpClient ftp;
        ftp.Login(server.host(), FtpServer::User, FtpServer::Password);
        QElapsedTimer clock;
        clock.start();
        try {
            // Retrieve is expected to throw; reaching the next line means the trickle was fetched
            // to the end.
            ftp.Retrieve("backup.zip", local);
            QFAIL("the trickle was fetched whole");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), FtpClient::Stalled);
            QVERIFY2(e.text().contains("less than 1 KB in 60 seconds"), qPrintable(e.text()));
        }
        // At least 60000 ms proves the limit was waited out in full rather than ended early.
        QVERIFY2(clock.elapsed() >= 60000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QCOMPARE(QDir(f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
};

VERDANTA_TEST(StallLimit)
#include "tst_stall_limit.moc"
