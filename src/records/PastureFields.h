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
    void clear() const;
};

// The key of no pasture: what a window reads for it has no rows.
constexpr qint64 NoPasture = -1;

// Shows the clicked pasture in a window by show(). When reading it fails,
// empty() takes everything of a pasture out of the window before the failure
// goes on to the click that reports it: nothing of the pasture shown before
// stays under the new name.
template <typename Show, typename Empty>
void showOrEmpty(Show &&show, Empty &&empty)
{
    try {
        show();
    } catch (...) {
        empty();
        throw;
    }
}

// With an end of a move ("From", "To"): the heading "Pasture From:" and the
// labels lblPastureFrom and lblPastureFromIndex.
PastureFields addPastureFields(QWidget *window, int left, int top, const QString &end = QString());
