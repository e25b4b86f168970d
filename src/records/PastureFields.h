#pragma once

#include "windowkit/ToolWindow.h"

class QLabel;
class QWidget;

// The "Pasture:" heading, the chosen pasture's name (lblPasture) and its
// hidden key (lblPastureIndex) that every pasture window carries.
struct PastureFields
{
    QLabel *lblPasture;
    QLabel *lblPastureIndex;

    // Writes the clicked pasture's name, then its key; gives the key. The key
    // of an earlier pasture never stays beside the new name.
    QString fill(const QString &name, const PastureKeyLookup &key) const;
};

// With an end of a move ("From", "To"): the heading "Pasture From:" and the
// labels lblPastureFrom and lblPastureFromIndex.
PastureFields addPastureFields(QWidget *window, int left, int top, const QString &end = QString());
