/*
 * Drives Qt's application override cursor stack: while any HourglassHold lives, a request for the
 * arrow becomes the hourglass, and PointerWhileAsked pushes one arrow level above that and pops it
 * again.
 */
#include "platform/Pointer.h"

#include <QApplication>
#include <QCursor>

namespace {

// Live HourglassHold objects; only the last one to end brings the arrow back.
int Holds = 0;

}

Qt::CursorShape screenPointer()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

void setScreenPointer(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor && Holds > 0)
        shape = Qt::WaitCursor;
    if (shape == Qt::ArrowCursor) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
}

HourglassHold::HourglassHold()
{
    ++Holds;
    setScreenPointer(Qt::WaitCursor);
}

HourglassHold::~HourglassHold()
{
    if (--Holds == 0)
        setScreenPointer(Qt::ArrowCursor);
}

bool HourglassHold::held()
{
    return Holds > 0;
}

PointerWhileAsked::PointerWhileAsked() : m_pushed(HourglassHold::held())
{
    if (m_pushed)
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

PointerWhileAsked::~PointerWhileAsked()
{
    // setScreenPointer with the arrow pops every level, so the stack may already be empty here.
    if (m_pushed && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
