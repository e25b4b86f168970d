#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <deque>

class QWidget;

// Answers the modal boxes that the code under test opens, in order, and keeps
// the text each one showed (message text, input prompt or dialog title).
class ModalBoxes : public QObject
{
    Q_OBJECT
public:
    ModalBoxes();
    ~ModalBoxes() override;

    // From here on, a modal window that stays up for seconds, with no answer
    // or refusing its answer, fails the running test and is put away: a test
    // that waits for it would otherwise wait until CTest's limit.
    static void watchEveryBox();

    // Presses a button of the next message box.
    ModalBoxes &press(QMessageBox::StandardButton button);
    // Types a text into the next input box and presses OK.
    ModalBoxes &type(const QString &text);
    // Cancels the next box of any kind.
    ModalBoxes &cancel();
    // Picks a file in the next file dialog.
    ModalBoxes &chooseFile(const QString &path);
    // Does anything to the next modal window, then leaves it to close itself.
    ModalBoxes &handle(std::function<void(QWidget *)> action);

    QStringList texts() const { return m_texts; }
    QString last() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    // The icons of the message boxes seen, in order.
    QList<QMessageBox::Icon> icons() const { return m_icons; }
    // The default text each input box offered.
    QStringList defaults() const { return m_defaults; }
    // Boxes that came with no answer prepared (each was cancelled).
    int unexpected() const { return m_unexpected; }
    bool allAnswered() const { return m_answers.empty(); }

private:
    void poll();

    std::deque<std::function<void(QWidget *)>> m_answers;
    QStringList m_texts;
    QStringList m_defaults;
    QList<QMessageBox::Icon> m_icons;
    QTimer m_timer;
    // Cleared when the box goes, so a new box at the same address is seen.
    QPointer<QWidget> m_handled;
    // Windows whose answer is running: the boxes it opens come and go meanwhile,
    // and the window below them is not a new one.
    QList<QPointer<QWidget>> m_inHand;
    int m_unexpected = 0;
};
