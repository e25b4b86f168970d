#include "startup/frmAgreement.h"
#include "startup/AgreementText.h"
#include "startup/Globals.h"

#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

// A tool window, so that it stays out of the task bar.
frmAgreement::frmAgreement(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmAgreement");
    setWindowTitle("License Agreement");
    setFixedSize(Twips::toPx(QSize(6270, 6075)));

    auto *intro = new QLabel("Please read the following license agreement.  Use the scroll bar to view the rest "
                             "of this agreement.", this);
    intro->setObjectName("Label1(0)");
    intro->setWordWrap(true);
    setGeometryTwips(intro, 480, 240, 5295, 615);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    setGeometryTwips(Text1, 360, 960, 5535, 3495);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A narrow face, so that the rules of the heading stand on one line.
    QFont text("Arial");
    text.setPointSizeF(8.25);
    Text1->setFont(text);
    Text1->setPlainText(agreementText(appTitle()));
    Text1->setReadOnly(true);

    auto *question = new QLabel("Do you accepct all the terms of the preceding license agreement?  If so, click on "
                                "the 'Yes' button.  If you select 'No', you will not be able to use "
                                + appTitle() + ".", this);
    question->setObjectName("Label1(1)");
    question->setWordWrap(true);
    setGeometryTwips(question, 480, 4680, 5295, 615);

    auto *cmdYes = new QPushButton("Yes", this);
    cmdYes->setObjectName("cmdYes");
    setGeometryTwips(cmdYes, 2880, 5400, 1455, 495);
    connect(cmdYes, &QPushButton::clicked, this, &frmAgreement::cmdYes_Click);

    auto *cmdNo = new QPushButton("No", this);
    cmdNo->setObjectName("cmdNo");
    setGeometryTwips(cmdNo, 4440, 5400, 1455, 495);
    connect(cmdNo, &QPushButton::clicked, this, &frmAgreement::cmdNo_Click);

    centreOnScreen(this);
}

void frmAgreement::cmdYes_Click()
{
    // Acceptance needs the text to have been looked at: still at its first line,
    // the farmer is asked to scroll through it.
    const QScrollBar *bar = Text1->verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() == 0) {
        MsgBox(this, "Please scroll through the whole license agreement before you accept it.", QMessageBox::Ok,
               QMessageBox::Information);
        return;
    }
    AgreementRefused = false;
    m_answered = true;
    accept();
}

void frmAgreement::cmdNo_Click()
{
    AgreementRefused = true;
    m_answered = true;
    done(QDialog::Rejected);
}

void frmAgreement::closeEvent(QCloseEvent *event)
{
    // Only the two buttons close the agreement; the close box does not.
    if (!m_answered)
        event->ignore();
}

void frmAgreement::reject()
{
    // Escape is a close too, and is refused like the close box.
}

void frmAgreement::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && windowState() != Qt::WindowNoState)
        setWindowState(Qt::WindowNoState);
    QDialog::changeEvent(event);
}
