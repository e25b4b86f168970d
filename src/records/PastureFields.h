#pragma once

#include "windowkit/ToolWindow.h"

#include <QVariant>

#include <functional>

class QLabel;
class QWidget;

// The key of no pasture: what a window reads for it has no rows.
constexpr qint64 NoPasture = -1;

// The "Pasture:" heading, the chosen pasture's name (lblPasture) and its
// hidden key (lblPastureIndex) that every pasture window carries, and that
// key as the number the window reads and writes with.
struct PastureFields
{
    QLabel *lblPasture;
    QLabel *lblPastureIndex;
    qint64 pasture = NoPasture;

    // Writes the clicked pasture's name, then its key; gives the key. The key
    // of an earlier pasture never stays beside the new name.
    qint64 fill(const QString &name, const PastureKeyLookup &key);
    void clear();
    // A pasture is chosen: its name and its key are shown.
    bool chosen() const;
};

// Runs a write that belongs to a row of the table (a pasture, an object) only
// while that row is still there: another program may have deleted it since
// the window showed it. The test and the write are one transaction, so no
// delete comes in between. Gives whether the row was there.
bool writeWhileThere(const QString &table, const QVariant &key, const std::function<void()> &write);

// What a window says when the pasture it shows was deleted meanwhile.
inline const QString PastureGone = QStringLiteral("This pasture no longer exists. Please choose a pasture on the map.");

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
