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

// Keeps an editable list's text to the name of the entry chosen, or to the
// text the program showed while none is chosen: the list never shows a name
// other than the one of the entry whose data the program reads.
class ShownName : public QObject
{
    Q_OBJECT
public:
    explicit ShownName(QComboBox *list) : QObject(list), m_list(list)
    {
        connect(list->lineEdit(), &QLineEdit::textChanged, this, &ShownName::keep);
    }

    void show(const QString &text) { m_unchosen = text; }

private:
    void keep()
    {
        const int chosen = m_list->currentIndex();
        const QString name = chosen >= 0 ? m_list->itemText(chosen) : m_unchosen;
        if (m_list->lineEdit()->text() != name)
            m_list->lineEdit()->setText(name);
    }

    QComboBox *m_list;
    QString m_unchosen;
};

} // namespace

void showText(QComboBox *list, const QString &text)
{
    if (auto *shown = list->findChild<ShownName *>(QString(), Qt::FindDirectChildrenOnly))
        shown->show(text);
    list->setCurrentIndex(list->findText(text));
    if (list->isEditable())
        list->setEditText(text);
}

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
        new ShownName(combo);
    }
}

#include "ChoiceOnly.moc"
