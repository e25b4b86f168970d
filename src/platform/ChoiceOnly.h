#pragma once

class QComboBox;
class QString;
class QVariant;
class QWidget;

// Makes a list take only what is chosen from it: every key pressed in it is
// discarded (Tab and Backtab still move the focus on), and so is the wheel;
// an editable list's text cannot be pasted or dropped over either, and
// whatever else changes that text (an assistive tool through the
// accessibility interface), the list goes on showing the name of the entry
// chosen, or the text the program showed while none is.
void discardTyping(QWidget *list);

// Shows a text in a list: the entry of that name is chosen, or none when no
// entry has it, and an editable list shows the text all the same (a stored
// value that is no entry of the list).
void showText(QComboBox *list, const QString &text);

// Adds an entry to a list kept in alphabetical order, ignoring case, without
// choosing it or signalling a change; gives the entry's position.
int insertSorted(QComboBox *list, const QString &text, const QVariant &data);
