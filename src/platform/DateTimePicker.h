#pragma once

#include <QDateTimeEdit>

// Keeps what a picker shows to the value it holds: the picker reads the keys
// the farmer types itself, and any other change of its text (an assistive
// tool through the accessibility interface) that it does not take as its
// value is undone, so that what is stored is what was shown.
void showHeldValueOnly(QDateTimeEdit *picker);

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
