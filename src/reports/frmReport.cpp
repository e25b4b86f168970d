/*
 * Builds the Run Report dialog, where the farmer picks a report's date range, and the date pickers
 * it uses. The range combo offers presets that set both pickers from the saved season start and
 * today. The pickers signal clicks and typing, so the combo moves to Custom without undoing his
 * dates. Run stores both dates as short date text in ReportStartDate and ReportEndDate and Cancel
 * clears them; either one closes the dialog, which then deletes itself, so those globals are its
 * only result.
 */
#include "reports/frmReport.h"

#include "platform/ChoiceOnly.h"
#include "platform/DateTimePicker.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"
#include "reports/ReportDates.h"
#include "startup/DateText.h"
#include "startup/SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString ReportStartDate;
QString ReportEndDate;

ReportDatePicker::ReportDatePicker(QWidget *parent) : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat("M/d/yyyy");
    setCalendarPopup(true);
    // The date text is a widget of its own, which takes its clicks and keys first.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    showHeldValueOnly(this);
}

// Filters both the picker and its date text, so a press on either counts; it only watches and
// hands every event on, so the date still changes as usual.
bool ReportDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        emit clicked();
        break;
    // The wheel steps the date, so it counts as changing it.
    case QEvent::Wheel:
        emit changing();
        break;
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        // Keys that leave the picker or close the dialog, and modifiers on their own.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            break;
        default:
            // Any other key, digits and arrows included, may change the date.
            emit changing();
        }
        break;
    default:
        break;
    }
    return QDateEdit::eventFilter(watched, event);
}

frmReport::frmReport(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmReport");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Run Report");
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The size and all positions are given in twips and converted to pixels.
    resize(Twips::toPx(QSize(3630, 2625)));

    auto label = [this](const QString &name, const QString &caption, int left, int top, int width, int height) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(name);
        setGeometryTwips(l, left, top, width, height);
        return l;
    };
    QLabel *Label1 = label("Label1", "Choose Date Range", 120, 120, 3375, 375);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont heading("MS Sans Serif", 12);
    heading.setBold(true);
    Label1->setFont(heading);
    label("Label4", "Date Range Choice", 840, 600, 1935, 255);
    label("Label2", "Start", 360, 1320, 975, 255);
    label("Label3", "End", 1920, 1320, 975, 255);

    cboRangeType = new QComboBox(this);
    cboRangeType->setObjectName("cboRangeType");
    setGeometryTwips(cboRangeType, 840, 840, 1935, 315);
    discardTyping(cboRangeType);

    DTPicker1 = new ReportDatePicker(this);
    DTPicker1->setObjectName("DTPicker1");
    setGeometryTwips(DTPicker1, 360, 1560, 1335, 300);
    DTPicker2 = new ReportDatePicker(this);
    DTPicker2->setObjectName("DTPicker2");
    setGeometryTwips(DTPicker2, 1920, 1560, 1335, 300);

    auto *cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // Neither button becomes the default when it has focus, so Return does not press it.
    cmdCancel->setAutoDefault(false);
    setGeometryTwips(cmdCancel, 720, 2160, 1215, 375);
    auto *cmdRun = new QPushButton("Run Report", this);
    cmdRun->setObjectName("cmdRun");
    cmdRun->setAutoDefault(false);
    setGeometryTwips(cmdRun, 2040, 2160, 1215, 375);

    cboRangeType->addItems({"Season To Date", "Last Season", "Custom"});
    // addItems into the empty combo already selected item 0; clearing it before connecting makes
    // the next line a real change, so cboRangeType_Click fills the pickers.
    cboRangeType->setCurrentIndex(-1);
    connect(cboRangeType, &QComboBox::currentIndexChanged, this, &frmReport::cboRangeType_Click);
    cboRangeType->setCurrentIndex(0);
    DTPicker1->setDate(seasonStart());
    DTPicker2->setDate(QDate::currentDate());

    // A click selects "Custom" before it takes effect, which sets both pickers
    // to today for the farmer to pick from; once "Custom" is chosen it changes
    // nothing, so he keeps both dates he picks.
    auto toCustom = [this] { cboRangeType->setCurrentIndex(2); };
    connect(DTPicker1, &ReportDatePicker::clicked, this, toCustom);
    connect(DTPicker2, &ReportDatePicker::clicked, this, toCustom);
    // A key changes the date shown where the farmer is typing: resetting the
    // pickers then would throw his typing away, so the range he types over is
    // kept and only called "Custom".
    auto keepAsCustom = [this] {
        // The blocker keeps cboRangeType_Click from running for this change and lets the signal go
        // again when the lambda returns.
        const QSignalBlocker quiet(cboRangeType);
        cboRangeType->setCurrentIndex(2);
    };
    connect(DTPicker1, &ReportDatePicker::changing, this, keepAsCustom);
    connect(DTPicker2, &ReportDatePicker::changing, this, keepAsCustom);
    connect(cmdRun, &QPushButton::clicked, this, &frmReport::cmdRun_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReport::cmdCancel_Click);

    centreOnScreen(this);
}

QDate frmReport::seasonStart() const
{
    return DateValue(GetDBSetting(SettingKey::StartDateSeason));
}

// Index 0 is Season To Date and 1 is Last Season; anything else is Custom, which a click on either
// picker selects.
void frmReport::cboRangeType_Click()
{
    const QDate today = QDate::currentDate();
    switch (cboRangeType->currentIndex()) {
    case 0:
        DTPicker1->setDate(seasonStart());
        DTPicker2->setDate(today);
        break;
    case 1:
        // Last Season is the 365 days ending the day before this season's start: with a start 400
        // days ago, it runs from 765 to 401 days ago.
        DTPicker1->setDate(seasonStart().addDays(-365));
        DTPicker2->setDate(seasonStart().addDays(-1));
        break;
    default:
        DTPicker1->setDate(today);
        DTPicker2->setDate(today);
        break;
    }
}

void frmReport::cmdRun_Click()
{
    // The dates are stored as text in the short date form, which mnuReport_Click passes on as the
    // report's range.
    ReportStartDate = shortDateText(DTPicker1->date());
    ReportEndDate = shortDateText(DTPicker2->date());
    close();
}

void frmReport::cmdCancel_Click()
{
    // Empty dates tell mnuReport_Click that no report is wanted.
    ReportStartDate.clear();
    ReportEndDate.clear();
    close();
}
