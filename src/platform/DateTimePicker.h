#pragma once

#include <QDateTimeEdit>

// A date-time picker shown as "MM/dd/yyyy hh:mm tt" that holds its value to
// the second, though the seconds are not shown.
class DateTimePicker : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit DateTimePicker(QWidget *parent);

    // Sets the value as the program does: no farmerChanged.
    void setValue(const QDateTime &value);

signals:
    // The farmer changed the value or clicked the picker.
    void farmerChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
