#include "platform/WindowCaption.h"

#include <QString>
#include <QWidget>

void setCaption(QWidget *window, const QString &caption)
{
    // Qt shows a doubled placeholder as one, and leaves it in place.
    window->setWindowTitle(QString(caption).replace("[*]", "[*][*]"));
}
