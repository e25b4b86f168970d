#pragma once

class QLineEdit;

// Limits a box to maxLength 16-bit units, as QLineEdit::setMaxLength counts,
// without ever keeping part of a character: what is typed, pasted or dropped
// beyond the limit is cut at the last whole character that fits (an emoji is
// two units, a letter and its separate accent one character), and the text
// already in the box stays as it was.
void limitToWholeCharacters(QLineEdit *box, int maxLength);
