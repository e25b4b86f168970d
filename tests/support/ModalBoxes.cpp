#include "ModalBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QInputDialog>
#include <QPointer>
#include <QTest>

namespace {
void closeAny(QWidget *w)
{
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        QAbstractButton *button = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
        if (box->button(QMessageBox::No))
            button = box->button(QMessageBox::No);
        if (box->button(QMessageBox::Cancel))
            button = box->button(QMessageBox::Cancel);
        if (button)
            button->click();
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->reject();
    else
        w->close();
}

QString boxText(QWidget *w)
{
    if (auto *box = qobject_cast<QMessageBox *>(w))
        return box->text();
    if (auto *input = qobject_cast<QInputDialog *>(w))
        return input->labelText();
    return w->windowTitle();
}

// Long enough for any answer a test gives, short beside CTest's limit.
constexpr qint64 StayLimitMs = 10000;

class BoxWatch : public QObject
{
public:
    explicit BoxWatch(QObject *parent) : QObject(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxWatch::look);
        m_timer.start(100);
    }

private:
    void look()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            m_seen = nullptr;
            return;
        }
        if (w != m_seen) {
            m_seen = w;
            m_since.start();
            return;
        }
        if (m_since.elapsed() < StayLimitMs)
            return;
        m_seen = nullptr;
        QTest::qFail(qPrintable("A modal window stayed up unanswered: \"" + boxText(w) + "\""), __FILE__, __LINE__);
        closeAny(w);
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
        else if (w->isVisible())
            w->hide();
    }

    QTimer m_timer;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};
}

void ModalBoxes::watchEveryBox()
{
    new BoxWatch(qApp);
}

ModalBoxes::ModalBoxes()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalBoxes::poll);
    m_timer.start(5);
}

ModalBoxes::~ModalBoxes() = default;

ModalBoxes &ModalBoxes::press(QMessageBox::StandardButton button)
{
    m_answers.push_back([button](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->button(button))
            box->button(button)->click();
        else
            closeAny(w);
    });
    return *this;
}

ModalBoxes &ModalBoxes::type(const QString &text)
{
    m_answers.push_back([text](QWidget *w) {
        if (auto *input = qobject_cast<QInputDialog *>(w)) {
            input->setTextValue(text);
            input->accept();
        } else {
            closeAny(w);
        }
    });
    return *this;
}

ModalBoxes &ModalBoxes::cancel()
{
    m_answers.push_back(closeAny);
    return *this;
}

ModalBoxes &ModalBoxes::chooseFile(const QString &path)
{
    m_answers.push_back([path](QWidget *w) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
            // Typed as the farmer would: the dialog's listing may not be read yet.
            dialog->setDirectory(QFileInfo(path).absolutePath());
            if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
                name->setText(QFileInfo(path).fileName());
            static_cast<QDialog *>(dialog)->accept();
        } else {
            closeAny(w);
        }
    });
    return *this;
}

ModalBoxes &ModalBoxes::handle(std::function<void(QWidget *)> action)
{
    m_answers.push_back(std::move(action));
    return *this;
}

void ModalBoxes::poll()
{
    // A box answered and hidden is still winding its event loop down until it
    // is gone: meanwhile the window below it looks active, though the code
    // that raised the box has not gone on yet.
    if (m_handled && !m_handled->isVisible()
        && (qobject_cast<QMessageBox *>(m_handled) || qobject_cast<QInputDialog *>(m_handled)))
        return;
    QWidget *w = QApplication::activeModalWidget();
    if (!w || w == m_handled || !w->isVisible() || m_inHand.contains(w))
        return;
    m_handled = w;
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        m_texts << box->text();
        m_icons << box->icon();
    } else if (auto *input = qobject_cast<QInputDialog *>(w)) {
        m_texts << input->labelText();
        m_defaults << input->textValue();
    } else {
        m_texts << w->windowTitle();
    }
    std::function<void(QWidget *)> answer = closeAny;
    if (m_answers.empty()) {
        ++m_unexpected;
    } else {
        answer = std::move(m_answers.front());
        m_answers.pop_front();
    }
    // Answered from an event of its own, so that a box the answer opens in
    // turn is seen by the next poll.
    QPointer<QWidget> guard(w);
    QTimer::singleShot(0, this, [this, guard, answer] {
        if (!guard)
            return;
        m_inHand << guard;
        answer(guard);
        m_inHand.removeAll(guard);
        // A window that stays open (an answer the window refused) takes the next answer.
        if (guard && guard->isVisible() && m_handled == guard)
            m_handled = nullptr;
    });
}
