#pragma once

class QString;
class QWidget;

// Sets a window's caption so that it shows whole whatever names it holds: Qt
// takes "[*]" in a caption for the place of its modified mark.
void setCaption(QWidget *window, const QString &caption);
