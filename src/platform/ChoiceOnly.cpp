#include "platform/ChoiceOnly.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QWidget>

namespace {

class TypingFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void discardTyping(QWidget *list)
{
    auto *filter = new TypingFilter(list);
    list->installEventFilter(filter);
    // An editable list takes its keys in its text box.
    if (auto *combo = qobject_cast<QComboBox *>(list); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}
