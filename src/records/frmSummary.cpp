/*
 * Summarises the pasture clicked on the map. The pasture fields are filled first, then the current
 * animals, animal units and stocking rate, then the season figures measured from the season start
 * date, and last the observation and activity lists for that pasture. When no valid season start
 * date is stored, the window hides while the farmer is asked for one, and a window closed during
 * that prompt ends the work. Clearing empties the figures and binds both lists back to NoPasture,
 * the state the constructor builds.
 */
#include "records/frmSummary.h"
#include "records/SummaryFigures.h"

#include "startup/DateText.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "platform/BoundControls.h"
#include "platform/DataControl.h"
#include "platform/NumberText.h"
#include "platform/Dialogs.h"
#include "platform/UnboundGrid.h"
#include "platform/WindowGeometry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

using namespace SummaryFigures;

namespace {

// The lists only show: nothing is typed in them.
const char *const ObservationsSource =
    "SELECT [Date], [Type], [Value], Note FROM tblObservation WHERE PastureIndex = ? ORDER BY [Date] DESC";
const char *const ActivitiesSource =
    "SELECT a.[Date], o.ObjectType AS [Type], o.Name, a.Note "
    "FROM tblObject_Activities a JOIN tblObject o ON o.[Index] = a.ObjectIndex "
    "WHERE o.PastureIndex = ? ORDER BY a.[Date] DESC";

// A one-line caption 255 twips high, placed in twips like every other control here.
QLabel *addCaption(QWidget *window, const QString &text, int left, int top, int width)
{
    auto *caption = new QLabel(text, window);
    setGeometryTwips(caption, left, top, width, 255);
    return caption;
}

} // namespace

frmSummary::frmSummary(QWidget *parent) : ToolWindow("frmSummary", "Pasture Summary", "Summary", false, parent)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_pasture = addPastureFields(this, 120, 120);

    QFont bold = font();
    bold.setBold(true);
    addCaption(this, "Current Animals", 120, 600, 4000)->setFont(bold);
    // The third column holds each row's animal type key, written by showCurrentAnimals.
    SSGrid = new UnboundGrid({{"Animal Type"}, {"Count"}, {"AnimalTypeIndex", false}}, this);
    SSGrid->setObjectName("SSGrid");
    setGeometryTwips(SSGrid, 120, 870, 4000, 2400);

    lblCurrentAnimalUnits = addFigure("lblCurrentAnimalUnits", "Current Animal Units", 900);
    lblCurrentStockingRate = addFigure("lblCurrentStockingRate", "Current Stocking Rate", 1380);
    // Its text is rewritten with the stored area unit on each activation.
    lblUnit = addUnit("AUs/", 1380);
    lblUnit->setObjectName("lblUnit");
    lblAUMsSeasonToDate = addFigure("lblAUMsSeasonToDate", "AUMs Season to Date", 1860);
    addUnit("AUMs", 1860);
    lblAUMsLeftForSeason = addFigure("lblAUMsLeftForSeason", "AUMs Left This Season", 2340);
    addUnit("AUMs", 2340);
    lblProjectedOutDate = addFigure("lblProjectedOutDate", "Projected Out Date", 2820);

    Data1 = new DataControl(this);
    Data1->setObjectName("Data1");
    Data1->setDatabase(DB);
    // Bound to NoPasture until a pasture is shown; clearSeasonFigures binds it back to NoPasture.
    Data1->setQuerySource(ObservationsSource, {NoPasture});
    Data1->refresh();
    addCaption(this, "Observations", 120, 3450, 4000)->setFont(bold);
    SSGridObservations =
        new BoundGrid(Data1, {{"Date", "Date"}, {"Type", "Type"}, {"Value", "Value", true, numberText}, {"Note", "Note"}}, this);
    SSGridObservations->setObjectName("SSGridObservations");
    setGeometryTwips(SSGridObservations, 120, 3720, 7950, 1900);

    Data2 = new DataControl(this);
    Data2->setObjectName("Data2");
    Data2->setDatabase(DB);
    Data2->setQuerySource(ActivitiesSource, {NoPasture});
    Data2->refresh();
    addCaption(this, "Object Activities", 120, 5750, 4000)->setFont(bold);
    SSGridObjectActivities =
        new BoundGrid(Data2, {{"Date", "Date"}, {"Type", "Type"}, {"Name", "Name"}, {"Note", "Note"}}, this);
    SSGridObjectActivities->setObjectName("SSGridObjectActivities");
    setGeometryTwips(SSGridObjectActivities, 120, 6020, 7950, 1300);

    cmdCancel = new QPushButton("Close", this);
    cmdCancel->setObjectName("cmdCancel");
    setGeometryTwips(cmdCancel, 6975, 7450, 1095, 375);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Places the caption at 4300 twips and the value at 6300. The value spans top-30 to top+285, so
// its middle, top+127, matches the middle of the 255-high caption.
QLabel *frmSummary::addFigure(const char *objectName, const char *caption, int top)
{
    addCaption(this, caption, 4300, top, 2000);
    auto *figure = new QLabel(this);
    figure->setObjectName(objectName);
    figure->setTextFormat(Qt::PlainText);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = figure->font();
    bold.setBold(true);
    figure->setFont(bold);
    figure->setStyleSheet("color: #0000ff;");
    setGeometryTwips(figure, 6300, top - 30, 1100, 315);
    return figure;
}

// Plain text, so a stored unit is shown exactly as typed.
QLabel *frmSummary::addUnit(const QString &text, int top)
{
    QLabel *unit = addCaption(this, text, 7450, top, 800);
    unit->setTextFormat(Qt::PlainText);
    return unit;
}

void frmSummary::activated()
{
    // Read again on every activation, so a changed unit setting shows without reopening the
    // window.
    lblUnit->setText("AUs/" + GetDBSetting(SettingKey::Unit));
}

void frmSummary::showPasture(const QString &name, const PastureKeyLookup &key)
{
    // In any other mode a click leaves the window exactly as it was.
    if (!AppMode.isLinking() && !AppMode.isIndependent())
        return;
    // clearSummary is the empty state that showOrEmpty is given for a summary that does not
    // finish.
    showOrEmpty([&] { summarise(name, key); }, [this] { clearSummary(); });
}

void frmSummary::summarise(const QString &name, const PastureKeyLookup &key)
{
    // Pending events run before the key is read; the key that fill returns drives every figure
    // below.
    const qint64 pasture = m_pasture.fill(name, [&] {
        QCoreApplication::processEvents();
        return key();
    });

    const QDateTime now = QDateTime::currentDateTime();
    showCurrentAnimals(pasture, now);
    const std::optional<double> units = currentAnimalUnits(DB, pasture, now);
    lblCurrentAnimalUnits->setText(units ? format(*units) : EmptyFigure);
    const Characteristics row = characteristics(DB, pasture);
    // The rate is computed from the units label's text, so it uses the units as shown, or the
    // empty figure.
    lblCurrentStockingRate->setText(stockingRate(lblCurrentAnimalUnits->text(), row.size));

    // The window may be closed while the farmer is asked for the season start.
    const QPointer<frmSummary> alive(this);
    // seasonStart may hide the window and ask the farmer, which is why liveness is checked
    // straight after it returns.
    const std::optional<QDate> start = seasonStart();
    if (!alive)
        return;
    if (!start) {
        // Figures of the pasture clicked before would stand beside this one's name.
        clearSeasonFigures();
        return;
    }
    // The window may have been hidden while the farmer was asked, so it is shown and brought to
    // the front before the season figures fill.
    show();
    raise();
    activateWindow();
    showSeasonFigures(pasture, *start, row.capacity);
    showLists(pasture);
}

void frmSummary::showCurrentAnimals(qint64 pasture, const QDateTime &now)
{
    SSGrid->removeAll();
    // One row per animal type, holding its name, its count and its type key.
    for (const AnimalCount &animals : currentAnimals(DB, pasture, now))
        SSGrid->addItem({animals.name, QString::number(animals.count), QString::number(animals.typeKey)});
}

std::optional<QDate> frmSummary::seasonStart()
{
    // A valid stored date is used without asking the farmer.
    const QString stored = GetDBSetting(SettingKey::StartDateSeason);
    if (IsDate(stored))
        return DateValue(stored);

    // Hidden while asking. Every path below that shows the window again first checks that it still
    // exists.
    hide();
    const QPointer<frmSummary> alive(this);
    QWidget *main = parentWidget();
    const QString title = "Input Season Start Date";
    QString answer = InputBox(main,
                              "You do not yet have a season start date defined. Please input the start date for "
                              "your grazing season.",
                              title);
    // Asks again until the answer is a date, the answer is empty, or the window is gone.
    while (alive && !answer.isEmpty() && !IsDate(answer))
        answer = InputBox(main, "Invalid date. Please try again.", title);
    if (answer.isEmpty()) {
        // With the window gone, an empty answer returns with no message.
        if (!alive)
            return std::nullopt;
        MsgBox(main, "Summary not calculated. Season start date required.", QMessageBox::Ok,
               QMessageBox::Information);
        if (alive)
            show();
        return std::nullopt;
    }
    // A date typed as the window closed is kept; one that is none is not asked again.
    if (!IsDate(answer))
        return std::nullopt;
    // Saved, so later summaries do not ask again.
    SaveDBSetting(SettingKey::StartDateSeason, answer);
    return DateValue(answer);
}

void frmSummary::showSeasonFigures(qint64 pasture, const QDate &start, double capacity)
{
    const QDate today = QDate::currentDate();
    // AUMs used from the season start up to today.
    const double toDate = aumsSeasonToDate(DB, pasture, start, today);
    lblAUMsSeasonToDate->setText(format(toDate));
    const double left = capacity - toDate;
    // With zero capacity the left figure is the empty figure. For example, a capacity of 120 with
    // 45.5 used shows 74.5 left.
    lblAUMsLeftForSeason->setText(capacity != 0 ? format(left) : EmptyFigure);
    const std::optional<qint64> days = daysToOut(left, aumsPerDay(DB, pasture));
    // When daysToOut gives nothing, the date is empty; otherwise it is today plus that many days,
    // in the locale's short format.
    lblProjectedOutDate->setText(days ? QLocale().toString(today.addDays(*days), QLocale::ShortFormat) : QString());
}

void frmSummary::showLists(qint64 pasture)
{
    // Each list is bound to the pasture's key and then refreshed, so it shows only that pasture's
    // rows.
    Data1->setQuerySource(ObservationsSource, {pasture});
    Data1->refresh();
    Data2->setQuerySource(ActivitiesSource, {pasture});
    Data2->refresh();
}

void frmSummary::clearSummary()
{
    // Empties everything a click fills, in the same order; the season figures and the lists go
    // through clearSeasonFigures.
    m_pasture.clear();
    SSGrid->removeAll();
    lblCurrentAnimalUnits->clear();
    lblCurrentStockingRate->clear();
    clearSeasonFigures();
}

void frmSummary::clearSeasonFigures()
{
    lblAUMsSeasonToDate->clear();
    lblAUMsLeftForSeason->clear();
    lblProjectedOutDate->clear();
    // The lists are bound back to NoPasture, as the constructor left them.
    showLists(NoPasture);
}
