#pragma once

#include <QDateEdit>
#include <QDialog>
#include <QString>

class QComboBox;

// The chosen report range as text, empty after Cancel; kept between openings.
extern QString ReportStartDate;
extern QString ReportEndDate;

// A date picker without a time of day that tells when the farmer takes it in
// hand, before what he does takes effect: a click anywhere in it (its date
// text or its calendar button), or a key that may change it or the wheel.
class ReportDatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit ReportDatePicker(QWidget *parent);

signals:
    void clicked();
    void changing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The modal dialog in which the farmer chooses a report's date range.
class frmReport : public QDialog
{
    Q_OBJECT
public:
    explicit frmReport(QWidget *parent);

private:
    void cboRangeType_Click();
    void cmdRun_Click();
    void cmdCancel_Click();
    QDate seasonStart() const;

    QComboBox *cboRangeType = nullptr;
    ReportDatePicker *DTPicker1 = nullptr;
    ReportDatePicker *DTPicker2 = nullptr;
};
