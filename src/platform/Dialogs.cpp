/*
 * Shows modal message and input boxes whose texts are taken as plain text, and builds the text an
 * operation shows when the engine fails.
 */
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"

#include <QInputDialog>
#include <QLabel>

QString appTitle() { return QStringLiteral("Verdanta"); }

QMessageBox::StandardButton MsgBox(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon, const QString &title)
{
    QMessageBox box(icon, title.isEmpty() ? appTitle() : title, text, buttons, parent);
    // Texts carry names from the records, which are never read as markup.
    box.setTextFormat(Qt::PlainText);
    // With no parent window, the box blocks the whole application.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const PointerWhileAsked pointer;
    return QMessageBox::StandardButton(box.exec());
}

namespace {
// An input box's prompt wraps at a line length a person reads at a glance.
constexpr int PromptCharacters = 60;
}

QString InputBox(QWidget *parent, const QString &prompt, const QString &title, const QString &defaultText)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    if (auto *label = dialog.findChild<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // The prompt's width is 60 average characters: with characters 7 pixels wide on average,
        // it is 420 pixels.
        label->setFixedWidth(label->fontMetrics().averageCharWidth() * PromptCharacters);
    }
    dialog.setTextValue(defaultText);
    dialog.setInputMode(QInputDialog::TextInput);
    // Cancel gives a null QString, so callers cannot tell it from an accepted empty entry.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString errorText(const EngineError &error, const QString &where)
{
    // An error numbered 3050 in "saving" reads as its text, then " [3050] in saving.".
    return error.text() + " [" + QString::number(error.number()) + "] in " + where + ".";
}
