#include "platform/DateTimePicker.h"

DateTimePicker::DateTimePicker(QWidget *parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent)
{
    setDisplayFormat("MM/dd/yyyy hh:mm AP");
    setCalendarPopup(true);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &DateTimePicker::farmerChanged);
}

void DateTimePicker::setValue(const QDateTime &value)
{
    const QSignalBlocker quiet(this);
    setDateTime(value);
}

void DateTimePicker::mousePressEvent(QMouseEvent *event)
{
    QDateTimeEdit::mousePressEvent(event);
    emit farmerChanged();
}
