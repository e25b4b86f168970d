#include "startup/frmSplash.h"
#include "startup/Globals.h"

#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPointer>
#include <QPushButton>

namespace {
// QPointer turns null when the splash is deleted, which WA_DeleteOnClose makes happen on close.
QPointer<frmSplash> StartSplash;

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int pointSize, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font("Arial");
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// A child widget paints its Window brush only with autoFillBackground on, so the panel needs it
// too.
void fillBackground(QWidget *widget, const QBrush &brush)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, brush);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
}

// A tool window, so that it stays out of the task bar.
frmSplash::frmSplash(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    setWindowTitle(appTitle());
    // Colours by palette rather than style sheet: a style sheet costs the
    // splash, the first window the farmer waits for, several milliseconds.
    fillBackground(this, QColor(0x80, 0x00, 0x00));
    setFixedSize(Twips::toPx(QSize(10455, 6435)));

    auto *picLogo = new QWidget(this);
    picLogo->setObjectName("picLogo");
    setGeometryTwips(picLogo, 120, 120, 10215, 6195);
    // ObjectBoundingMode makes these 0..1 coordinates relative to the widget, so the gradient runs
    // corner to corner whatever its size.
    QLinearGradient logo(0, 0, 1, 1);
    logo.setCoordinateMode(QGradient::ObjectBoundingMode);
    logo.setStops({{0, QColor(0x1f, 0x5c, 0x2a)}, {0.6, QColor(0x3f, 0x8f, 0x3a)}, {1, QColor(0xc9, 0xb4, 0x58)}});
    fillBackground(picLogo, logo);

    lblProductName = makeLabel(picLogo, "lblProductName", appTitle() + QChar(0x2122), 24, true);
    lblVersion = makeLabel(picLogo, "lblVersion", "Version " + AppVersion, 12, false);
    lblCompany = makeLabel(picLogo, "lblCompany", "Harrowby", 8, false);
    lblCopyright = makeLabel(picLogo, "lblCopyright", QString("Copyright %1 Harrowby. All rights reserved.").arg(QChar(0xA9)), 8, false);
    lblProductName->adjustSize();
    lblVersion->adjustSize();
    lblProductName->move(Twips::toPx(4560), Twips::toPx(600));
    lblVersion->move(Twips::toPx(4920), Twips::toPx(1200));
    setGeometryTwips(lblCompany, 5160, 1560, 4000, 255);
    setGeometryTwips(lblCopyright, 5160, 1800, 4000, 255);

    cmdOK = new QPushButton("Close", picLogo);
    cmdOK->setObjectName("cmdOK");
    setGeometryTwips(cmdOK, 6480, 5610, 1467, 345);
    cmdOK->setVisible(!AppMode.isEmpty());
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // On the screen's centre as the splash and as the About box alike, not on the window that opens it.
    centreOnScreen(this);
}

void frmSplash::showAtStart()
{
    // Made without a parent, so it is a top-level window; this pointer is the only handle the
    // start keeps.
    StartSplash = new frmSplash;
    StartSplash->setAttribute(Qt::WA_DeleteOnClose);
    StartSplash->show();
}

void frmSplash::closeStartSplash()
{
    // With WA_DeleteOnClose set in showAtStart, closing also deletes it and clears StartSplash.
    if (StartSplash)
        StartSplash->close();
}
