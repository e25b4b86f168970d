#include "platform/DateTimePicker.h"

DateTimePicker::DateTimePicker(QWidget *parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent)
{
    setDisplayFormat("MM/dd/yyyy hh:mm AP");
    setCalendarPopup(true);
}
