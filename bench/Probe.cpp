// Preloaded into a program under measurement, so that the program itself
// carries nothing for it. When the first window (or the window named by
// VERDANTA_PROBE_WINDOW) has been painted it writes one figure to the file
// VERDANTA_PROBE_OUT and ends the program: the monotonic clock in nanoseconds
// (VERDANTA_PROBE=paint), the window's outer width and height in pixels
// (VERDANTA_PROBE=size), or, half a second later, the resident size in bytes
// (VERDANTA_PROBE=resident).
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <unistd.h>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long long residentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

[[noreturn]] void finish(const QByteArray &figure)
{
    QFile out(qEnvironmentVariable("VERDANTA_PROBE_OUT"));
    if (out.open(QIODevice::WriteOnly))
        out.write(figure);
    out.close();
    _exit(0);
}

[[noreturn]] void finish(long long figure)
{
    finish(QByteArray::number(figure));
}

class Probe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (m_seen || event->type() != QEvent::Paint || !widget || !widget->isWindow())
            return false;
        const QString window = qEnvironmentVariable("VERDANTA_PROBE_WINDOW");
        if (!window.isEmpty() && widget->objectName() != window)
            return false;
        m_seen = true;
        if (qEnvironmentVariable("VERDANTA_PROBE") == "paint")
            finish(monotonicNs());
        if (qEnvironmentVariable("VERDANTA_PROBE") == "size") {
            const QSize outer = widget->frameGeometry().size();
            finish(QByteArray::number(outer.width()) + " " + QByteArray::number(outer.height()));
        }
        QTimer::singleShot(500, [] { finish(residentBytes()); });
        return false;
    }

private:
    bool m_seen = false;
};

void installProbe()
{
    qApp->installEventFilter(new Probe(qApp));
}

}

Q_COREAPP_STARTUP_FUNCTION(installProbe)
