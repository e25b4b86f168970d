#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "StartRun.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "startup/AgreementText.h"
#include "platform/WindowGeometry.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "startup/StartProcedure.h"
#include "startup/frmAgreement.h"
#include "startup/frmSplash.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {
QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(name);
}

// What the farmer sees of the splash while the agreement is up.
struct SplashSeen
{
    bool shown = false;
    bool buttonShown = true;
};

void lookAtSplash(SplashSeen &seen)
{
    QWidget *splash = visibleWindow("frmSplash");
    seen.shown = splash != nullptr;
    if (splash)
        seen.buttonShown = button(splash, "cmdOK")->isVisible();
}
}

class StartWindows : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetStartValues(); }
    void cleanup() { closeMainWindow(); }

    void splashHasAButtonOnlyAsAboutBox_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("buttonShown");
        QTest::newRow("at start") << QString() << false;
        QTest::newRow("About, Independent") << "Independent" << true;
        QTest::newRow("About, Linking") << "Linking" << true;
    }

    void splashHasAButtonOnlyAsAboutBox()
    {
        QFETCH(QString, mode);
        QFETCH(bool, buttonShown);
        AppMode = mode;
        AppVersion = programVersion();
        frmSplash splash;
        splash.show();
        QCOMPARE(button(&splash, "cmdOK")->isVisible(), buttonShown);
        QCOMPARE(button(&splash, "cmdOK")->text(), QString("Close"));
        QCOMPARE(splash.findChild<QLabel *>("lblVersion")->text(), "Version " + programVersion());
        QCOMPARE(splash.findChild<QLabel *>("lblProductName")->text(), QString("Verdanta") + QChar(0x2122));
        QCOMPARE(splash.findChild<QLabel *>("lblCompany")->text(), QString("Harrowby"));
    }

    void aboutBoxClosesWithClose()
    {
        AppMode = "Independent";
        frmSplash about;
        ModalBoxes boxes;
        boxes.handle([](QWidget *w) { button(w, "cmdOK")->click(); });
        about.exec();
        QVERIFY(boxes.allAnswered());
        QVERIFY(!about.isVisible());
    }

    void agreementTexts()
    {
        frmAgreement agreement;
        QCOMPARE(agreement.windowTitle(), QString("License Agreement"));
        QCOMPARE(agreement.findChild<QLabel *>("Label1(1)")->text(),
                 QString("Do you accepct all the terms of the preceding license agreement?  If so, click on the "
                         "'Yes' button.  If you select 'No', you will not be able to use Verdanta."));
        auto *text = agreement.findChild<QPlainTextEdit *>("Text1");
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->toPlainText(), agreementText("Verdanta").replace("\r\n", "\n"));
        const QString full = agreementText("Verdanta");
        QVERIFY(full.startsWith(QString(41, '=') + "\r\n"));
        QCOMPARE(full.count("Verdanta", Qt::CaseInsensitive), 3);
    }

    void agreementStaysOpenUntilAnswered_data()
    {
        QTest::addColumn<QString>("attempt");
        QTest::newRow("close box") << "close";
        QTest::newRow("Escape key") << "escape";
        QTest::newRow("minimise") << "minimise";
        QTest::newRow("maximise") << "maximise";
    }

    void agreementStaysOpenUntilAnswered()
    {
        QFETCH(QString, attempt);
        frmAgreement agreement;
        agreement.show();
        QVERIFY(QTest::qWaitForWindowExposed(&agreement));
        if (attempt == "close")
            QVERIFY(!agreement.close());
        else if (attempt == "escape")
            QTest::keyClick(&agreement, Qt::Key_Escape);
        else
            agreement.setWindowState(attempt == "minimise" ? Qt::WindowMinimized : Qt::WindowMaximized);
        QCoreApplication::processEvents();
        QVERIFY(agreement.isVisible());
        QCOMPARE(agreement.windowState(), Qt::WindowNoState);
        QCOMPARE(agreement.result(), int(QDialog::Rejected));
        button(&agreement, "cmdNo")->click();
        QVERIFY(!agreement.isVisible());
        QVERIFY(AgreementRefused);
    }

    void refusedAgreementEndsTheStart()
    {
        TestFolder folder;
        SplashSeen seen;
        ModalBoxes boxes;
        boxes.handle([&seen](QWidget *agreement) {
            lookAtSplash(seen);
            button(agreement, "cmdNo")->click();
        });
        QVERIFY(!Main(loadMainWindow));
        QVERIFY(AgreementRefused);
        QVERIFY(seen.shown);
        QVERIFY(!seen.buttonShown);
        // Nothing else is shown, and the splash goes.
        QCOMPARE(boxes.texts(), QStringList{"License Agreement"});
        QVERIFY(!frmMain::instance());
        QVERIFY(!visibleWindow("frmSplash"));
    }

    void agreementEndedOtherwiseAcceptsNothing()
    {
        TestFolder folder;
        ModalBoxes first;
        // As the end of the session closes it: neither "Yes" nor "No".
        first.handle([](QWidget *agreement) { static_cast<QDialog *>(agreement)->done(QDialog::Rejected); });
        QVERIFY(!Main(loadMainWindow));
        QVERIFY(!AgreementRefused);
        QCOMPARE(GetDBSetting("Setting", "AgreementAccepted"), QString());
        QVERIFY(!frmMain::instance());
        QVERIFY(!visibleWindow("frmSplash"));

        resetStartValues();
        ModalBoxes second;
        acceptAgreement(second);
        QVERIFY(Main(loadMainWindow));
        QCOMPARE(second.texts(), QStringList{"License Agreement"});
    }

    void startWindowsStayOutOfTheTaskBar_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("splash") << "splash";
        QTest::newRow("About box") << "about";
        QTest::newRow("agreement") << "agreement";
    }

    void startWindowsStayOutOfTheTaskBar()
    {
        QFETCH(QString, window);
        QWidget owner;
        AppMode = window == "about" ? "Independent" : "";
        std::unique_ptr<QDialog> shown;
        if (window == "agreement")
            shown = std::make_unique<frmAgreement>();
        else
            shown = std::make_unique<frmSplash>(window == "about" ? &owner : nullptr);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QCOMPARE(shown->windowHandle()->type(), Qt::Tool);
    }

    void aboutBoxIsCentredOnTheScreen()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        setOuterPosTwips(w, 0, 0);
        QRect about;
        ModalBoxes boxes;
        boxes.handle([&about](QWidget *box) {
            about = box->frameGeometry();
            button(box, "cmdOK")->click();
        });
        w->findChild<QAction *>("mnuAbout")->trigger();
        QVERIFY(boxes.allAnswered());
        const QPoint centre = w->screen()->availableGeometry().center();
        QVERIFY2((about.center() - centre).manhattanLength() <= 2,
                 qPrintable(QString("About box at %1,%2 %3x%4").arg(about.x()).arg(about.y()).arg(about.width())
                                .arg(about.height())));
    }

    void agreementIsAcceptedOnceAfterScrolling()
    {
        TestFolder folder;
        int firstLine = -1;
        ModalBoxes first;
        first.handle([&firstLine](QWidget *agreement) {
            firstLine = agreement->findChild<QPlainTextEdit *>("Text1")->verticalScrollBar()->value();
            button(agreement, "cmdYes")->click();
        });
        first.press(QMessageBox::Ok);
        acceptAgreement(first);
        QVERIFY(Main(loadMainWindow));
        QCOMPARE(firstLine, 0);
        QCOMPARE(first.texts().size(), 3);
        QCOMPARE(first.texts().at(0), QString("License Agreement"));
        QVERIFY2(first.texts().at(1).contains("scroll", Qt::CaseInsensitive), qPrintable(first.texts().at(1)));
        QCOMPARE(first.texts().at(2), QString("License Agreement"));
        QVERIFY(!AgreementRefused);
        QVERIFY(frmMain::instance());
        closeMainWindow();

        resetStartValues();
        ModalBoxes second;
        QVERIFY(Main(loadMainWindow));
        QCOMPARE(second.texts(), QStringList());
        QVERIFY(frmMain::instance());
    }
};

VERDANTA_TEST(StartWindows)
#include "tst_start_windows.moc"
