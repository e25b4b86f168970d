#pragma once

class QLabel;
class QWidget;

// The "Pasture:" heading, the chosen pasture's name (lblPasture) and its
// hidden key (lblPastureIndex) that every pasture window carries.
struct PastureFields
{
    QLabel *lblPasture;
    QLabel *lblPastureIndex;
};

PastureFields addPastureFields(QWidget *window, int left, int top);
