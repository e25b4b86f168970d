#include "platform/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a file; the pipe carries the request to
// the user-interface thread, which reads it when it next looks at its events.
int Pipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char request = 1;
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &request, 1);
}

void closeModalBoxes()
{
    // Innermost first: each box's own caller then goes on as after a cancel.
    while (QWidget *box = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->done(QDialog::Rejected);
        else
            box->close();
        if (box->isVisible())
            return;
    }
}

void closeOwnWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->parentWidget())
            window->close();
    }
}

// The start runs outside the event loop, one step after another: a session
// end during it must also close what its later steps still show (a box of a
// later step, the main window). After the start, closing the windows ends
// the program.
bool Starting = false;
bool Ending = false;

// Closes each modal box that comes once the session has ended, as soon as
// its own event loop runs.
class LateBoxes : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isModal())
            QMetaObject::invokeMethod(this, &closeModalBoxes, Qt::QueuedConnection);
        return false;
    }
};

void endSession(QSocketNotifier *notifier)
{
    // A start step that lets pending messages run once is no place to end
    // from: the request stays in the pipe until the program waits for the
    // farmer, in a box's or the program's own event loop.
    if (QThread::currentThread()->loopLevel() == 0)
        return;
    char requests[16];
    while (::read(notifier->socket(), requests, sizeof requests) > 0) {
    }
    if (Starting && !Ending) {
        Ending = true;
        qApp->installEventFilter(new LateBoxes(qApp));
    }
    closeModalBoxes();
    closeOwnWindows();
}

} // namespace

int runUntilTheEnd(const std::function<bool()> &start)
{
    Starting = true;
    const bool started = start();
    Starting = false;
    if (!started)
        return 0;
    if (Ending) {
        closeOwnWindows();
        return 0;
    }
    return QApplication::exec();
}

void endOnTerminationSignals()
{
    if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] { endSession(notifier); });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}
