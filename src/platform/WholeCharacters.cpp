#include "platform/WholeCharacters.h"

#include <algorithm>

#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace {

// QLineEdit's own limit cuts what comes in at a 16-bit unit, which can split
// a surrogate pair or part a letter from its mark. The validator sees the
// whole text after each change; the text before it is kept here, so that only
// what came in is cut.
class WholeCharacterLimit : public QValidator
{
public:
    WholeCharacterLimit(QLineEdit *box, int maxLength) : QValidator(box), m_maxLength(maxLength), m_before(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        if (input.size() <= m_maxLength)
            return Acceptable;
        // What came in ends at the cursor; what follows it was there before.
        const qsizetype end = m_before.endsWith(QStringView(input).mid(pos)) ? pos : input.size();
        const qsizetype tail = input.size() - end;
        qsizetype start = 0;
        while (start < end && start < m_before.size() - tail && input[start] == m_before[start])
            ++start;
        const qsizetype room = m_maxLength - (start + tail);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, input);
        qsizetype kept = std::clamp<qsizetype>(start + room, start, end);
        for (; kept > start; --kept) {
            characters.setPosition(kept);
            if (characters.isAtBoundary())
                break;
        }
        input = input.left(kept) + input.mid(end);
        pos = int(kept);
        return Acceptable;
    }

private:
    int m_maxLength;
    QString m_before;
};

} // namespace

void limitToWholeCharacters(QLineEdit *box, int maxLength)
{
    box->setValidator(new WholeCharacterLimit(box, maxLength));
}
