#include "platform/Dialogs.h"
#include "platform/EngineError.h"

#include <QInputDialog>

QString appTitle() { return QStringLiteral("Verdanta"); }

QMessageBox::StandardButton MsgBox(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon, const QString &title)
{
    QMessageBox box(icon, title.isEmpty() ? appTitle() : title, text, buttons, parent);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return QMessageBox::StandardButton(box.exec());
}

QString InputBox(QWidget *parent, const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setInputMode(QInputDialog::TextInput);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString errorText(const EngineError &error, const QString &where)
{
    return error.text() + " [" + QString::number(error.number()) + "] in " + where + ".";
}
