#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The application title that message boxes bear when they give none.
QString appTitle();

// A modal message box on the calling window; gives the button pressed.
QMessageBox::StandardButton MsgBox(QWidget *parent, const QString &text,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   QMessageBox::Icon icon = QMessageBox::NoIcon,
                                   const QString &title = QString());

// A modal input box; gives "" when cancelled.
QString InputBox(QWidget *parent, const QString &prompt, const QString &title, const QString &defaultText = QString());

// The operation's failure text: the error text, " [", the number and "] in " + where + ".".
QString errorText(const class EngineError &error, const QString &where);
