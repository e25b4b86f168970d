/*
 * Helpers that bring each test's start of the program back to a blank state and drive it as a
 * farmer would. They clear the start-up globals and answer the agreement window through
 * ModalBoxes. They also delete the main window and what it left pending, find visible top-level
 * windows by object name, and write the herd-records INI file.
 */
#include "StartRun.h"

#include "ModalBoxes.h"

#include "mainwindow/frmMain.h"
#include "platform/Database.h"
#include "startup/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

QWidget *loadMainWindow() { return frmMain::load(); }

void resetStartValues()
{
    AppMode.clear();
    AgreementRefused = false;
    HerdIniPath.clear();
    IniLines.clear();
    IniDataPath.clear();
    IniDataFileName.clear();
    HerdDBPath.clear();
    // Closes the herd database too, so the next start opens its own.
    HerdDB.close();
}

void acceptAgreement(ModalBoxes &boxes, std::function<void()> beforeYes)
{
    // The handler runs when ModalBoxes meets the next box. beforeYes is moved into it, so it lives
    // as long as the handler does.
    boxes.handle([beforeYes = std::move(beforeYes)](QWidget *agreement) {
        auto *text = agreement->findChild<QPlainTextEdit *>("Text1");
        auto *yes = agreement->findChild<QPushButton *>("cmdYes");
        // A window without the expected controls is closed instead, so it cannot block the test.
        if (!text || !yes) {
            agreement->close();
            return;
        }
        // The text is read to its end before "Yes" is pressed, as a farmer would read it.
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        if (beforeYes)
            beforeYes();
        yes->click();
    });
}

void closeMainWindow()
{
    delete frmMain::instance();
    // Objects whose deletion was posted with deleteLater are deleted now, not at some later pass
    // of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *visibleWindow(const QString &objectName)
{
    // The first visible match is returned; a hidden window of the same name is passed over.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

void writeHerdIni(const QString &programFolder, const QByteArray &content)
{
    const QDir folder(programFolder);
    // mkpath also succeeds when the folder already exists, and WriteOnly replaces any earlier file
    // whole.
    folder.mkpath("windows");
    QFile ini(folder.filePath("windows/ALDERMOOR.INI"));
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("cannot write the herd-records INI file");
    ini.write(content);
}


