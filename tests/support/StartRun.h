#pragma once

#include <QString>

#include <functional>

class ModalBoxes;
class QWidget;

// What the tests of the start share: the program-wide values as they are
// before a start, the agreement answered as a farmer does, and the main window
// cleared away so that the next start begins afresh.

// The program's own main window, as the start makes it.
QWidget *loadMainWindow();
// The program's values as they are before Main runs (AppMode empty, no herd records).
void resetStartValues();
// Answers the next agreement window by scrolling to its end and pressing
// "Yes", having first run beforeYes when given.
void acceptAgreement(ModalBoxes &boxes, std::function<void()> beforeYes = {});
// Closes and deletes the main window and the windows left to be deleted.
void closeMainWindow();
// The visible top-level window with the given objectName, or nullptr.
QWidget *visibleWindow(const QString &objectName);
// Writes ALDERMOOR.INI into the folder that stands in for the Windows folder.
void writeHerdIni(const QString &programFolder, const QByteArray &content);

