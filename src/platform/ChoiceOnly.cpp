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

int insertSorted(QComboBox *list, const QString &text, const QVariant &data)
{
    int position = 0;
    while (position < list->count() && list->itemText(position).compare(text, Qt::CaseInsensitive) <= 0)
        ++position;
    const QSignalBlocker quiet(list);
    const int chosen = list->currentIndex();
    list->insertItem(position, text, data);
    // The first entry of an empty list would be chosen by the list itself.
    list->setCurrentIndex(chosen < 0 ? -1 : list->currentIndex());
    return position;
}

void discardTyping(QWidget *list)
{
    auto *filter = new TypingFilter(list);
    list->installEventFilter(filter);
    // An editable list takes its keys in its text box, and there it would also
    // take a text pasted or dropped without a key (the right-click menu, the
    // middle button): read-only, it shows only the name of the entry chosen.
    if (auto *combo = qobject_cast<QComboBox *>(list); combo && combo->lineEdit()) {
        combo->lineEdit()->installEventFilter(filter);
        combo->lineEdit()->setReadOnly(true);
    }
}
