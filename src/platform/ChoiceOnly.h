#pragma once

class QComboBox;
class QString;
class QVariant;
class QWidget;

// Makes a list take only what is chosen from it: every key pressed in it is
// discarded (Tab and Backtab still move the focus on), and so is the wheel;
// an editable list's text cannot be pasted or dropped over either.
void discardTyping(QWidget *list);

// Adds an entry to a list kept in alphabetical order, ignoring case, without
// choosing it or signalling a change; gives the entry's position.
int insertSorted(QComboBox *list, const QString &text, const QVariant &data);
