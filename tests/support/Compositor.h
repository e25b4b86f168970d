#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A Wayland desktop of the test's own: weston drawing to no screen, with a
// runtime folder of its own (which only its owner may enter, as Wayland
// asks), so that parallel runs never meet. A program runs on it with Qt's
// wayland platform, which draws the windows' frames itself.
class Compositor
{
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor &) = delete;
    Compositor &operator=(const Compositor &) = delete;

    // Whether weston took its socket, where programs connect.
    bool running() const { return m_running; }
    // What a program run on it needs in its environment.
    void addTo(QProcessEnvironment &env) const;

private:
    QTemporaryDir m_runtime;
    QProcess m_weston;
    bool m_running = false;
};
