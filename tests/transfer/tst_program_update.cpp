/*
 * Drives the program-update command against a local FTPS server offering small shell-script
 * updates signed with a throw-away ed25519 key made by the openssl tool. The tests check which
 * listed name is chosen, that only an update whose signature verifies is started, the boxes shown,
 * that the progress strip goes away, and what the work folder holds afterwards. Setup holds the
 * server, key, window and records folder for one test and runs the command directly to get its
 * Result. Further tests forge signatures under small-order keys, plant links, send oversized
 * signatures, cut or slow the transfer, and call CheckedProgram on its own through SignedUpdate.
 */
#include "FtpServer.h"
#include "LoggingProxy.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/CheckedProgram.h"
#include "platform/PrivateFiles.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "transfer/ProgramUpdate.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Folder = "update/selworth/";
const QString VerificationFailed =
    "The update could not be verified as an unaltered update from the maker of Verdanta. "
    "It has been deleted and was not started.";
const QString UpToDate = "You are already at the current version of Verdanta!";

// succeeded is set only on a normal exit with code 0; standard output is returned whatever
// happened.
QByteArray openssl(const QStringList &arguments, bool *succeeded = nullptr)
{
    QProcess p;
    p.start("openssl", arguments);
    p.waitForFinished(30000);
    if (succeeded)
        *succeeded = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// A throw-away signing key of the maker, made for one test.
class SigningKey
{
public:
    SigningKey()
    {
        // The private key is written as PEM inside the key's own temporary folder.
        openssl({"genpkey", "-algorithm", "ed25519", "-out", pem()});
    }
    QString pem() const { return m_dir.filePath("key.pem"); }
    // The public key as the installation configuration holds it: base64 of the raw 32 bytes.
    QString publicKey() const
    {
        // The DER public key ends with the 32 raw key bytes, which right(32) takes.
        return QString::fromLatin1(openssl({"pkey", "-in", pem(), "-pubout", "-outform", "DER"}).right(32).toBase64());
    }
    // Signs the file under its name, as the README says an update is signed.
    void sign(const QString &file) const
    {
        const QString message = m_dir.filePath("message");
        // The signed message is the file name in UTF-8, a zero byte, then the contents, so a
        // signature ties the contents to one name; the renamed row relies on this.
        write(message, QFileInfo(file).fileName().toUtf8() + '\0' + contents(file));
        // -rawin signs the message itself rather than a digest; the signature lands beside the
        // file as NAME.sig.
        openssl({"pkeyutl", "-sign", "-inkey", pem(), "-rawin", "-in", message, "-out", file + ".sig"});
    }

private:
    QTemporaryDir m_dir;
};

QByteArray signBitSet(QByteArray encoding)
{
    // The top bit of the last byte holds the sign of x in an ed25519 point encoding, so this gives
    // the other encoding of the same y.
    encoding[31] = char(encoding[31] | 0x80);
    return encoding;
}

// The canonical encodings of the points of small order (sign bit clear), by name.
QList<QByteArray> smallOrderPoints()
{
    const QByteArray zeros(31, '\0');
    return {'\0' + zeros, "\x01" + zeros,
            QByteArray::fromHex("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05"),
            QByteArray::fromHex("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a"),
            QByteArray::fromHex("ec") + QByteArray(30, '\xff') + '\x7f'};
}

// A signature that nobody made, for a file under a public key of small order:
// a small-order R and S = 0, the file padded until libcrypto itself accepts
// the pair. Returns whether such a forgery was found.
bool forgeUnder(const QByteArray &publicKey, const QString &file)
{
    QTemporaryDir dir;
    const QString der = dir.filePath("key.der");
    const QString pem = dir.filePath("key.pem");
    // The fixed header bytes before the key make a DER public key that openssl converts to PEM.
    write(der, QByteArray::fromHex("302a300506032b6570032100") + publicKey);
    openssl({"pkey", "-pubin", "-inform", "DER", "-in", der, "-out", pem});
    QList<QByteArray> smallOrderR;
    for (const QByteArray &point : smallOrderPoints())
        smallOrderR << point << signBitSet(point);
    const QString message = dir.filePath("message");
    // Each round rebuilds the message from the current contents, tries every R, and if none is
    // accepted appends a "#\n" line to the file and tries again, for up to 64 rounds.
    for (int padding = 0; padding < 64; ++padding) {
        write(message, QFileInfo(file).fileName().toUtf8() + '\0' + contents(file));
        for (const QByteArray &r : smallOrderR) {
            // The signature is R followed by 32 zero bytes as S, 64 bytes in all.
            write(file + ".sig", r + QByteArray(32, '\0'));
            bool accepted = false;
            openssl({"pkeyutl", "-verify", "-pubin", "-inkey", pem, "-rawin", "-in", message, "-sigfile",
                     file + ".sig"},
                    &accepted);
            // On success the padded file and its forged .sig stay on disk for the program to
            // fetch.
            if (accepted)
                return true;
        }
        write(file, contents(file) + "#\n");
    }
    return false;
}

// A small update program that records its umask, then its name and the
// folder it ran in, padded so that a cut transfer cuts it.
QByteArray updateProgram(const QString &name, const QString &marker)
{
    // The 4000-byte comment line makes the script a few kilobytes long, so a transfer cut after
    // 1000 bytes stops inside it; the script writes its umask to MARKER.umask and "NAME FOLDER" to
    // MARKER.
    return "#!/bin/sh\numask > '" + marker.toUtf8() + ".umask'\necho \"" + name.toUtf8() + " $(pwd)\" > '"
           + marker.toUtf8() + "'\n# " + QByteArray(4000, 'x') + "\n";
}

// An update signed by the maker in a folder of its own, checked where it lies.
struct SignedUpdate
{
    // The script is written into the update's own temporary folder and signed there under Name.
    SignedUpdate()
    {
        write(path(), updateProgram(Name, marker()));
        key.sign(path());
    }
    QString path() const { return folder.filePath(Name); }
    QString signature() const { return path() + ".sig"; }
    QString marker() const { return folder.filePath("ran"); }
    bool verified(const CheckedProgram &update) const
    {
        // The check is given the name the signature was made under, the .sig path and the base64
        // public key.
        return update.isSignedBy(Name, signature(), key.publicKey());
    }

    static constexpr char Name[] = "selworth_10300.exe";
    SigningKey key;
    QTemporaryDir folder;
};

struct Setup
{
    explicit Setup(FtpServer::Options options = {}) : server(options)
    {
        // With version 1.2.3 the program's own name is selworth_10203.exe, so an offered update
        // must outrank that name.
        AppVersion = "1.2.3";
        f.setConfig("Transfer/CAFile", server.caFile());
        // The work folder where the update is fetched lies under this folder, at Windows/temp.
        f.setConfig("Folders/WindowsFolder", f.file("Windows"));
        f.setConfig("Update/SigningKey", key.publicKey());
        QDir().mkpath(f.file("Windows"));
        SaveScrambledSetting("UpdateURL", server.host());
        SaveScrambledSetting("UpdateID", FtpServer::User);
        SaveScrambledSetting("UpdatePW", FtpServer::Password);
        SaveScrambledSetting("UpdateDir", Folder);
        // The update folder exists on the server even when nothing is offered, as in the "nothing"
        // row.
        QDir().mkpath(server.file(Folder));
        window = f.open();
        // The window's height is recorded so verifyStripGone can check it returns to it once the
        // progress strip is hidden.
        height = window->height();
    }

    // An update program on the server, signed by the maker unless told otherwise.
    QString offer(const QString &name, bool signedByMaker = true)
    {
        const QString path = server.file(Folder + name);
        // The marker points into the records folder, so the test can read what the started script
        // wrote.
        write(path, updateProgram(name, marker()));
        if (signedByMaker)
            key.sign(path);
        return path;
    }

    ProgramUpdate::Result run(ModalBoxes &boxes)
    {
        // One OK for the confirmation box; calling mnuUpdateProgram_Click directly yields the
        // Result the menu action would get.
        boxes.press(QMessageBox::Ok);
        return ProgramUpdate(window, *window->progressDisplay()).mnuUpdateProgram_Click();
    }

    QString workFolder() const { return f.file("Windows/temp"); }
    QString localFile() const { return workFolder() + "/update.exe"; }
    QString marker() const { return records.filePath("ran"); }

    void verifyStripGone() const
    {
        QVERIFY(!window->findChild<QProgressBar *>("ProgressBar1")->isVisible());
        QVERIFY(!window->findChild<QLabel *>("lblUpdate")->isVisible());
        QVERIFY(!window->findChild<QTimer *>("Timer1")->isActive());
        QCOMPARE(window->height(), height);
    }

    void verifyNothingStarted() const
    {
        // Waits 200 ms so a script started by mistake has time to write its marker.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker()));
        QVERIFY(!QFile::exists(localFile()));
    }

    FtpServer server;
    SigningKey key;
    QTemporaryDir records;
    MainWindowFixture f;
    frmMain *window = nullptr;
    int height = 0;
};

}

class ProgramUpdateTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // The update leaves the work folder current; the test's folder goes away.
        QDir::setCurrent(QDir::tempPath());
    }

    void ownFileName_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name");
        QTest::newRow("1.2.3") << "1.2.3" << "selworth_10203.exe";
        // Each part after the first is padded to two digits and the parts joined: 1.2.3 gives 1 02
        // 03, 2.100.105 gives 2 100 105.
        QTest::newRow("three digits") << "2.100.105" << "selworth_2100105.exe";
        QTest::newRow("two digits kept") << "1.12.40" << "selworth_11240.exe";
    }

    void ownFileName()
    {
        QFETCH(QString, version);
        QFETCH(QString, name);
        QCOMPARE(ProgramUpdate::ownFileName(version), name);
    }

    void confirmationCancelledDoesNothing()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        const int height = w->height();
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            title = message->windowTitle();
            text = message->text();
            icon = message->icon();
            // Cancel on the confirmation must return at once with that one box shown and the
            // window's height unchanged.
            message->button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(ProgramUpdate(w, *w->progressDisplay()).mnuUpdateProgram_Click(), ProgramUpdate::Result::Returned);
        QCOMPARE(title, QString("Retrieve Update via FTP?"));
        QCOMPARE(icon, QMessageBox::Information);
        const QString bullet = QString("  ") + QChar(187);
        // Lines are broken with \r and each point starts with two spaces and QChar(187).
        QCOMPARE(text, "This command will retrieve the latest program update. \r\r" + bullet
                           + " If Verdanta is up to date, the process will abort.\r" + bullet
                           + " When the transfer is complete, Verdanta will QUIT.\r" + bullet
                           + " The update program will then run.\r" + bullet
                           + " Verdanta will be updated when you restart.\r\rContinue?");
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(w->height(), height);
    }

    void theHighestNameIsStarted_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("started");
        QTest::newRow("newest of three")
            << QStringList{"selworth_10203.exe", "selworth_10300.exe", "selworth_10210.exe"} << "selworth_10300.exe";
        QTest::newRow("other case kept") << QStringList{"SELWORTH_10300.EXE"} << "SELWORTH_10300.EXE";
        // Names are compared as text: selworth_2.exe outranks selworth_10300.exe because '2' sorts
        // after '1'.
        QTest::newRow("shorter name outranks")
            << QStringList{"selworth_10300.exe", "selworth_2.exe"} << "selworth_2.exe";
        // A name equal to the program's own is no update.
        QTest::newRow("own name only") << QStringList{"selworth_10203.exe"} << "";
        QTest::newRow("nothing") << QStringList{} << "";
        QTest::newRow("longer than the candidate")
            << QStringList{"selworth_10203.exe", "selworth_10203.exe.new"} << "";
    }

    void theHighestNameIsStarted()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, started);
        Setup s;
        for (const QString &name : listed)
            s.offer(name);
        // The work folder must not exist yet, so the run creates it.
        QVERIFY(!QFileInfo::exists(s.workFolder()));
        ModalBoxes boxes;
        if (started.isEmpty()) {
            // With nothing to start, this OK answers the up-to-date box after the confirmation.
            boxes.press(QMessageBox::Ok);
            QCOMPARE(s.run(boxes), ProgramUpdate::Result::Returned);
            QCOMPARE(boxes.last(), UpToDate);
            QCOMPARE(boxes.icons().last(), QMessageBox::Information);
            s.verifyStripGone();
            s.verifyNothingStarted();
            return;
        }
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::EndProgram);
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(contents(s.localFile()), contents(s.server.file(Folder + started)));
        // The downloaded update is readable, writable and executable by its owner only.
        QCOMPARE(QFile::permissions(s.localFile()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QTRY_VERIFY(QFile::exists(s.marker()));
        QTRY_COMPARE(contents(s.marker()), (started + " " + s.workFolder() + "\n").toUtf8());
        // Starting the update leaves the work folder as the current directory, which cleanup
        // resets.
        QCOMPARE(QDir::currentPath(), s.workFolder());
    }

    void anUnverifiedUpdateIsDeleted_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no signature") << "unsigned";
        QTest::newRow("one byte altered") << "altered";
        QTest::newRow("another key") << "other key";
        QTest::newRow("no key configured") << "no key";
        QTest::newRow("a key that is no point of the curve") << "no point";
        QTest::newRow("an older update under a higher name") << "renamed";
    }

    void anUnverifiedUpdateIsDeleted()
    {
        QFETCH(QString, fault);
        Setup s;
        // The update is signed unless the row tests a missing signature.
        const QString path = s.offer("selworth_10300.exe", fault != "unsigned");
        if (fault == "altered") {
            QByteArray data = contents(path);
            // Flips the lowest bit of the middle byte after signing.
            data[data.size() / 2] = data[data.size() / 2] ^ 1;
            write(path, data);
        } else if (fault == "other key") {
            SigningKey other;
            // Re-signs with a different key, overwriting the maker's .sig.
            other.sign(path);
        } else if (fault == "no key") {
            s.f.setConfig("Update/SigningKey", "");
        } else if (fault == "no point") {
            // The configured key is the row's 32 bytes, base64 encoded.
            s.f.setConfig("Update/SigningKey", QString::fromLatin1(("\x02" + QByteArray(31, '\0')).toBase64()));
        } else if (fault == "renamed") {
            // The older update is signed under its own name and then renamed to the higher one, so
            // its signature no longer matches the name it is fetched as.
            const QString older = s.offer("selworth_10210.exe");
            QFile::remove(path);
            QFile::remove(path + ".sig");
            QFile::rename(older, path);
            QFile::rename(older + ".sig", path + ".sig");
        }
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::Returned);
        QCOMPARE(boxes.last(), VerificationFailed);
        s.verifyStripGone();
        s.verifyNothingStarted();
        // The downloaded signature is not left beside the update.
        QVERIFY(!QFile::exists(s.localFile() + ".sig"));
    }

    // Under a key of small order a signature that nobody made fits the file;
    // such a key verifies nothing.
    void aKeyOfSmallOrderVerifiesNothing_data()
    {
        QTest::addColumn<QByteArray>("publicKey");
        const QList<QByteArray> points = smallOrderPoints();
        const QByteArray ff(30, '\xff');
        // Five small-order points and two non-canonical encodings; each also gets a row with the
        // sign bit set, fourteen rows in all.
        const QList<std::pair<const char *, QByteArray>> keys{
            {"y = 0 (32 zero bytes), order 4", points[0]},
            {"y = 1, the neutral point", points[1]},
            {"order 8, first y", points[2]},
            {"order 8, second y", points[3]},
            {"y = p - 1, order 2", points[4]},
            {"y = p, not canonical", QByteArray::fromHex("ed") + ff + '\x7f'},
            {"y = p + 1, not canonical", QByteArray::fromHex("ee") + ff + '\x7f'}};
        for (const auto &[name, key] : keys) {
            QTest::newRow(name) << key;
            QTest::newRow((QByteArray(name) + ", sign bit set").constData()) << signBitSet(key);
        }
    }

    void aKeyOfSmallOrderVerifiesNothing()
    {
        QFETCH(QByteArray, publicKey);
        Setup s;
        s.f.setConfig("Update/SigningKey", QString::fromLatin1(publicKey.toBase64()));
        // The forgery must be accepted by openssl itself before the program is expected to refuse
        // it.
        QVERIFY(forgeUnder(publicKey, s.offer("selworth_10300.exe", false)));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::Returned);
        // Two boxes: the confirmation and the verification failure.
        QCOMPARE(boxes.texts().size(), 2);
        QCOMPARE(boxes.last(), VerificationFailed);
        s.verifyStripGone();
        s.verifyNothingStarted();
    }

    // A server may list the signature before its update: the signature is
    // never taken for an update, and the update it signs is started.
    void aSignatureListedBeforeItsUpdateTakesNoPart()
    {
        FtpServer::Options options;
        // The listing then names selworth_10300.exe.sig before selworth_10300.exe.
        options.reversedListing = true;
        Setup s(options);
        s.offer("selworth_10300.exe");
        ModalBoxes boxes;
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::EndProgram);
        QCOMPARE(boxes.texts().size(), 1);
        QTRY_COMPARE(contents(s.marker()), ("selworth_10300.exe " + s.workFolder() + "\n").toUtf8());
    }

    // Proxy variables of the session change nothing: the update comes
    // straight from the server over FTPS.
    void theSessionsProxiesSeeNoUpdate()
    {
        Setup s;
        // The proxy variables are set after Setup and stay set during the run; the proxy must log
        // no connection.
        LoggingProxy proxy;
        QVERIFY(proxy.running());
        s.offer("selworth_10300.exe");
        ModalBoxes boxes;
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::EndProgram);
        QTRY_COMPARE(contents(s.marker()), ("selworth_10300.exe " + s.workFolder() + "\n").toUtf8());
        QCOMPARE(proxy.connections(), QByteArrayList());
    }

    // The work folder where the update is fetched, checked and started, and
    // the update, are the farmer's alone whatever the umask.
    void theWorkFolderAndTheUpdateAreTheFarmersAlone_data()
    {
        QTest::addColumn<int>("mask");
        QTest::newRow("umask 000") << 0;
        QTest::newRow("umask 022") << 022;
    }

    void theWorkFolderAndTheUpdateAreTheFarmersAlone()
    {
        QFETCH(int, mask);
        // umask returns the earlier mask, restored right after the run so the later waits and
        // checks run under it.
        const mode_t before = ::umask(mode_t(mask));
        Setup s;
        s.offer("selworth_10300.exe");
        ModalBoxes boxes;
        const ProgramUpdate::Result result = s.run(boxes);
        ::umask(before);
        QCOMPARE(result, ProgramUpdate::Result::EndProgram);
        QTRY_VERIFY(QFile::exists(s.marker()));
        const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                           | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(s.workFolder()), owner);
        QCOMPARE(QFile::permissions(s.localFile()), owner);
    }

    // The program keeps its own files private, but the update installs the
    // farmer's program as his session would.
    void theUpdateRunsWithTheSessionsUmask()
    {
        // The session's mask is taken before the program's private mask is set, then restored
        // after the run; the script must have run under the session's mask.
        const mode_t session = sessionFileMask();
        keepNewFilesPrivate();
        Setup s;
        s.offer("selworth_10300.exe");
        ModalBoxes boxes;
        const ProgramUpdate::Result result = s.run(boxes);
        ::umask(session);
        QCOMPARE(result, ProgramUpdate::Result::EndProgram);
        QTRY_VERIFY(QFile::exists(s.marker()));
        // Formatted as the shell's umask prints it, such as 0022.
        QCOMPARE(contents(s.marker() + ".umask"), QString::asprintf("%04o\n", unsigned(session)).toLatin1());
    }

    // Another account's link at the place of a download is neither followed
    // nor written through: the database stays whole and the update that
    // starts is the one fetched and checked.
    void aLinkAtADownloadsPlaceIsNotFollowed_data()
    {
        QTest::addColumn<QString>("link");
        // The partial and final names of the update and of its signature inside the work folder.
        for (const char *name : {".update.exe.part", "update.exe", ".update.exe.sig.part", "update.exe.sig"})
            QTest::newRow(name) << QString(name);
    }

    void aLinkAtADownloadsPlaceIsNotFollowed()
    {
        QFETCH(QString, link);
        Setup s;
        s.offer("selworth_10300.exe");
        const QByteArray records = contents(s.f.databasePath());
        QDir().mkpath(s.workFolder());
        // The link points at the database, whose contents and size must be unchanged afterwards.
        QVERIFY(QFile::link(s.f.databasePath(), s.workFolder() + "/" + link));
        ModalBoxes boxes;
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::EndProgram);
        QTRY_COMPARE(contents(s.marker()), ("selworth_10300.exe " + s.workFolder() + "\n").toUtf8());
        QCOMPARE(contents(s.f.databasePath()), records);
        QCOMPARE(QFileInfo(s.f.databasePath()).size(), qint64(records.size()));
        QVERIFY(!QFileInfo(s.localFile()).isSymLink());
    }

    // A signature file of any other size is no signature: it is refused once
    // more than a signature has arrived, and never read whole.
    void aSignatureFileLargerThanASignatureIsRefusedUnread()
    {
        Setup s;
        const QString path = s.offer("selworth_10300.exe");
        QFile signature(path + ".sig");
        // resize grows the signature file to 200 MiB (200 << 20 bytes).
        QVERIFY(signature.resize(200 << 20));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::Returned);
        QCOMPARE(boxes.texts().size(), 2);
        QCOMPARE(boxes.last(), VerificationFailed);
        // QTRY because the server may log the cut transfer after the program has already returned.
        QTRY_COMPARE(s.server.filesSent(),
                     (QStringList{"sent " + Folder + "selworth_10300.exe", "cut " + Folder + "selworth_10300.exe.sig"}));
        s.verifyStripGone();
        s.verifyNothingStarted();
        QVERIFY(!QFile::exists(s.localFile()));
        // Hidden is included so leftover partial downloads would also show.
        QCOMPARE(QDir(s.workFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The farmer closes the window while the update arrives: the transfer
    // stops, nothing of it stays in the work folder, nothing is said and the
    // window closes, which ends the program.
    void closingTheWindowStopsTheUpdate()
    {
        FtpServer::Options options;
        // At 256 KiB a second the 4 MiB padding takes about 16 seconds, so a close after ten 20 ms
        // ticks with the bar visible lands mid-transfer.
        options.bytesPerSecond = 256 << 10;
        Setup s(options);
        // Unsigned: were it fetched whole, it would be refused, not started.
        const QString path = s.offer("selworth_10300.exe", false);
        write(path, contents(path) + QByteArray(4 << 20, '#'));
        // Without delete-on-close the window object survives the close for the checks below.
        s.window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto *bar = s.window->findChild<QProgressBar *>("ProgressBar1");
        int ticks = 0;
        QTimer tick;
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (bar->isVisible() && ++ticks == 10)
                s.window->close();
        });
        tick.start();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        s.window->findChild<QAction *>("mnuUpdateProgram")->trigger();
        // trigger returns only after the close, so at least ten ticks must have passed during the
        // transfer.
        QVERIFY(ticks >= 10);
        QTRY_VERIFY(!s.window->isVisible());
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(!bar->isVisible());
        s.verifyNothingStarted();
        QCOMPARE(QDir(s.workFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A verified update that cannot be started is said so, and the program
    // goes on: it does not end as though the update ran.
    void aVerifiedUpdateThatCannotStartIsReported()
    {
        Setup s;
        const QString path = s.offer("selworth_10300.exe", false);
        // A missing interpreter makes the start fail; the file is signed after this change, so
        // verification passes.
        write(path, "#!/nonexistent/interpreter\n" + contents(path));
        s.key.sign(path);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::Returned);
        QCOMPARE(boxes.texts().size(), 2);
        QVERIFY2(boxes.last().endsWith("] in FTP_UpdateProgram()."), qPrintable(boxes.last()));
        QCOMPARE(boxes.icons().last(), QMessageBox::Warning);
        s.verifyStripGone();
        QVERIFY(!QFile::exists(s.marker()));
    }

    // Only a file of the farmer's own account is checked and started: the
    // same signed update, once another account's, is neither.
    void anUpdateOfAnotherAccountIsNeitherCheckedNorStarted()
    {
        if (::geteuid() != 0)
            QSKIP("a file of another account needs root");
        const SignedUpdate file;
        QVERIFY(file.verified(CheckedProgram(file.path())));
        // chown to 65534 needs root, which the check above requires.
        QCOMPARE(::chown(QFile::encodeName(file.path()).constData(), 65534, 65534), 0);
        const CheckedProgram update(file.path());
        // A new CheckedProgram is made after the ownership change; the one checked above saw the
        // farmer's own file.
        QVERIFY(!file.verified(update));
        QVERIFY(!update.startDetached(file.folder.path()));
        QTest::qWait(200);
        QVERIFY(!QFile::exists(file.marker()));
    }

    // The check itself takes a signature file only at a signature's size,
    // whatever stopped the download.
    void aSignatureWithBytesBehindItIsNoSignature_data()
    {
        QTest::addColumn<QByteArray>("behind");
        QTest::newRow("a line end") << QByteArray("\n");
        QTest::newRow("a zero byte") << QByteArray(1, '\0');
        // 64 more bytes make the file 128 bytes, twice a signature's size.
        QTest::newRow("a second signature's size") << QByteArray(64, 'x');
    }

    void aSignatureWithBytesBehindItIsNoSignature()
    {
        QFETCH(QByteArray, behind);
        const SignedUpdate file;
        const CheckedProgram update(file.path());
        QVERIFY(file.verified(update));
        // The same CheckedProgram that verified is checked again after the signature file grows.
        write(file.signature(), contents(file.signature()) + behind);
        QVERIFY(!file.verified(update));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("fault");
        for (const char *fault : {"no Windows folder", "server down", "wrong password", "no folder", "cut transfer",
                                 "a folder wins"})
            QTest::newRow(fault) << QString(fault);
    }

    void failuresAreReported()
    {
        QFETCH(QString, fault);
        FtpServer::Options options;
        // 1000 bytes is well short of the script, so the download ends partway.
        options.cutAfter = fault == "cut transfer" ? 1000 : -1;
        Setup s(options);
        s.offer("selworth_10300.exe");
        if (fault == "no Windows folder")
            QDir(s.f.file("Windows")).removeRecursively();
        else if (fault == "server down")
            SaveScrambledSetting("UpdateURL", "127.0.0.1:1");
        else if (fault == "wrong password")
            SaveScrambledSetting("UpdatePW", "wrong");
        else if (fault == "no folder")
            SaveScrambledSetting("UpdateDir", "update/elsewhere/");
        else if (fault == "a folder wins")
            QDir().mkpath(s.server.file(Folder + "selworth_9"));
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QCOMPARE(s.run(boxes), ProgramUpdate::Result::Returned);
        QVERIFY2(boxes.last().endsWith("] in FTP_UpdateProgram()."), qPrintable(boxes.last()));
        // The error box must not show the password.
        QVERIFY(!boxes.last().contains(FtpServer::Password));
        QCOMPARE(boxes.icons().last(), QMessageBox::Warning);
        s.verifyStripGone();
        s.verifyNothingStarted();
    }
};

VERDANTA_TEST(ProgramUpdateTest)
#include "tst_program_update.moc"
