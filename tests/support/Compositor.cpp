#include "Compositor.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr int StartMs = 30000;
const char *const Socket = "verdanta";

}

Compositor::Compositor()
{
    // QTemporaryDir makes the folder for its owner alone.
    if (!m_runtime.isValid())
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.remove("WAYLAND_DISPLAY");
    env.remove("DISPLAY");
    m_weston.setProcessEnvironment(env);
    // Its log tells every step of its start.
    m_weston.setStandardOutputFile(QProcess::nullDevice());
    m_weston.setStandardErrorFile(QProcess::nullDevice());
    m_weston.start("weston", {"--backend=headless-backend.so", QStringLiteral("--socket=") + Socket, "--width=1280",
                              "--height=1024", "--no-config", "--idle-time=0"});
    if (!m_weston.waitForStarted(10000))
        return;
    // Weston listens on the socket from the moment it makes it, and answers
    // what was asked meanwhile once it runs.
    const QString socket = m_runtime.filePath(Socket);
    const QDeadlineTimer deadline(StartMs);
    while (!QFileInfo(socket).exists() && !deadline.hasExpired() && m_weston.state() == QProcess::Running)
        QThread::msleep(20);
    m_running = QFileInfo(socket).exists() && m_weston.state() == QProcess::Running;
}

Compositor::~Compositor()
{
    if (m_weston.state() == QProcess::NotRunning)
        return;
    m_weston.terminate();
    if (!m_weston.waitForFinished(5000))
        m_weston.kill();
    m_weston.waitForFinished();
}

void Compositor::addTo(QProcessEnvironment &env) const
{
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.insert("WAYLAND_DISPLAY", Socket);
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.remove("DISPLAY");
}
