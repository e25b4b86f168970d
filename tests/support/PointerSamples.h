#pragma once

#include "platform/Pointer.h"

#include <QApplication>
#include <QList>
#include <QTimer>

#include <functional>

// Samples the screen pointer at every pass of the event loop while an
// operation runs: from its first hourglass until it ends (stop) or shows a
// box that waits for the farmer, and only while its work is under way when
// the caller tells that. A box or dialog before the first hourglass is the
// farmer's choice, not yet the operation's work.
class PointerSamples
{
public:
    explicit PointerSamples(std::function<bool()> underWay = {}) : m_underWay(std::move(underWay))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { sample(); });
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    // At least one sample, and the hourglass in every one.
    bool hourglassThroughout() const
    {
        return !m_samples.isEmpty() && m_samples.count(Qt::WaitCursor) == m_samples.size();
    }
    QList<Qt::CursorShape> samples() const { return m_samples; }

private:
    void sample()
    {
        if (m_ended)
            return;
        if (QApplication::activeModalWidget()) {
            m_ended = !m_samples.isEmpty();
            return;
        }
        if (m_underWay && !m_underWay())
            return;
        const Qt::CursorShape shape = screenPointer();
        if (m_samples.isEmpty() && shape != Qt::WaitCursor)
            return;
        m_samples << shape;
    }

    std::function<bool()> m_underWay;
    QTimer m_timer;
    QList<Qt::CursorShape> m_samples;
    bool m_ended = false;
};
