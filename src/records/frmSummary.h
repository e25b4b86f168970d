#pragma once

#include "records/PastureFields.h"
#include "windowkit/ToolWindow.h"

#include <QDate>
#include <optional>

class BoundGrid;
class DataControl;
class QLabel;
class QPushButton;
class UnboundGrid;

// The summary of the pasture clicked on the map: the animals in it now, its
// grazing figures against its seasonal capacity, its observations and the
// activities of its objects. Every click recomputes all of it.
class frmSummary : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmSummary(QWidget *parent);

    // Shows the summary of the clicked pasture, given its name as shown on
    // the map and the lookup of its key. Asks for the season start when the
    // stored one is not a date; refused, the season's figures stay empty.
    // Database failures empty the window and are thrown to the click, which
    // reports them.
    void showPasture(const QString &name, const PastureKeyLookup &key);

protected:
    void activated() override;

private:
    QLabel *addFigure(const char *objectName, const char *caption, int top);
    QLabel *addUnit(const QString &text, int top);
    void summarise(const QString &name, const PastureKeyLookup &key);
    void showCurrentAnimals(qint64 pasture, const QDateTime &now);
    // The stored season start, or the one the farmer types; none when he gives none.
    std::optional<QDate> seasonStart();
    void showSeasonFigures(qint64 pasture, const QDate &start, double capacity);
    void showLists(qint64 pasture);
    void clearSeasonFigures();
    // Nothing of a pasture shown: as the window opens.
    void clearSummary();

    PastureFields m_pasture;
    UnboundGrid *SSGrid;
    QLabel *lblCurrentAnimalUnits;
    QLabel *lblCurrentStockingRate;
    QLabel *lblUnit;
    QLabel *lblAUMsSeasonToDate;
    QLabel *lblAUMsLeftForSeason;
    QLabel *lblProjectedOutDate;
    DataControl *Data1;
    BoundGrid *SSGridObservations;
    DataControl *Data2;
    BoundGrid *SSGridObjectActivities;
    QPushButton *cmdCancel;
};
