/*
 * Keeps a date-time picker's text equal to the value it holds. A filter on the picker catches each
 * key press and input-method event and sends it back to the picker with a typing flag set. Text
 * changes made while that flag is set are the picker's own and are left alone. Any other change to
 * the line edit's text is overwritten with the held value.
 */
#include "platform/DateTimePicker.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

class HeldValueShown : public QObject
{
public:
    explicit HeldValueShown(QDateTimeEdit *picker) : QObject(picker), m_picker(picker)
    {
        connect(picker->findChild<QLineEdit *>(), &QLineEdit::textChanged, this, &HeldValueShown::keep);
        picker->installEventFilter(this);
    }

protected:
    // Keys are handled once, with the picker known to be reading them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event sent back passes through this filter again; the flag lets it through to the
        // picker.
        if (m_typing || (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod))
            return false;
        // The flag goes back to false when the filter returns.
        const QScopedValueRollback typing(m_typing, true);
        QCoreApplication::sendEvent(watched, event);
        return true;
    }

private:
    void keep()
    {
        if (m_typing)
            return;
        // The held value is written in the picker's locale and display format, as the picker
        // itself shows it.
        const QString held = m_picker->locale().toString(m_picker->dateTime(), m_picker->displayFormat());
        auto *text = m_picker->findChild<QLineEdit *>();
        if (text->text() != held)
            text->setText(held);
    }

    QDateTimeEdit *m_picker;
    bool m_typing = false;
};

} // namespace

void showHeldValueOnly(QDateTimeEdit *picker)
{
    new HeldValueShown(picker);
}

DateTimePicker::DateTimePicker(QWidget *parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent)
{
    setDisplayFormat("MM/dd/yyyy hh:mm AP");
    setCalendarPopup(true);
    showHeldValueOnly(this);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &DateTimePicker::farmerChanged);
}

void DateTimePicker::setValue(const QDateTime &value)
{
    // Blocking signals keeps dateTimeChanged, and so farmerChanged, from firing for a value the
    // program sets.
    const QSignalBlocker quiet(this);
    setDateTime(value);
}

void DateTimePicker::mousePressEvent(QMouseEvent *event)
{
    QDateTimeEdit::mousePressEvent(event);
    emit farmerChanged();
}
