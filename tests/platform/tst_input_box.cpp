/*
 * Checks that the input box wraps its prompt within about five inches of screen with all of the
 * text visible, and that message and input boxes show their text as plain text rather than markup.
 * Each test gives ModalBoxes a handler that inspects the box while it is up and then dismisses it.
 * The handler writes into local variables, and those are checked after the MsgBox or InputBox call
 * returns.
 */
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "platform/Dialogs.h"

#include <QInputDialog>
#include <QLabel>
#include <QTest>

namespace {
// Two paragraphs split by blank CRLF lines, so wrapping and hard line breaks both have to survive
// in the label.
const QString LongPrompt = "Enter the name of the new pasture.  Click OK. Then draw the pasture hot spot on the map. "
                           "\r\n\r\nNOTE: The hot spot does not need to be the pasture boundary. Boundaries may be "
                           "drawn on the image before loading the map. If you want the hot spot to be the pasture "
                           "boundary, turn on borders under options";

// What the box looked like while it was up.
struct BoxSeen
{
    // Outer frame width in pixels; it is compared with five times the DPI, for example 480 at 96
    // DPI.
    int width = 0;
    // Logical horizontal DPI, so the five-inch limit scales with the screen instead of being a
    // fixed pixel count.
    int dpi = 0;
    QString prompt;
    // True when the label is at least as tall as heightForWidth says its text needs at its current
    // width, that is, no wrapped line is cut off.
    bool promptWhole = false;
};
}

class InputBoxLayout : public QObject
{
    Q_OBJECT
private slots:
    // The three rows are two paragraphs, a short line that needs no wrapping, and forty words with
    // no break of their own, which only a width limit can wrap.
    void promptWrapsAtAReadableWidth_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::newRow("long prompt in two paragraphs") << LongPrompt;
        QTest::newRow("one short line") << "Enter a name for this map.";
        QTest::newRow("one long line") << QString("pasture ").repeated(40).trimmed();
    }

    void promptWrapsAtAReadableWidth()
    {
        QFETCH(QString, prompt);
        BoxSeen seen;
        ModalBoxes boxes;
        // Everything is read before accept(), because the box and its label are gone once the call
        // returns.
        boxes.handle([&seen](QWidget *box) {
            const auto *label = box->findChild<QLabel *>();
            seen.width = box->frameGeometry().width();
            seen.dpi = box->logicalDpiX();
            seen.prompt = label->text();
            seen.promptWhole = label->height() >= label->heightForWidth(label->width());
            static_cast<QDialog *>(box)->accept();
        });
        InputBox(nullptr, prompt, "New Pasture");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(seen.prompt, prompt);
        QVERIFY(seen.promptWhole);
        // No wider than a page's line of text, about five inches.
        QVERIFY2(seen.width <= 5 * seen.dpi, qPrintable(QString::number(seen.width)));
    }

    void textsShowAsPlainText_data()
    {
        QTest::addColumn<bool>("message");
        QTest::newRow("message box") << true;
        QTest::newRow("input box") << false;
    }

    void textsShowAsPlainText()
    {
        // A map named "<i>" read as markup would vanish from the question.
        QFETCH(bool, message);
        const QString text = "Do you want to delete map: <i>?";
        // Starts at AutoText, so if no label holds exactly this text, the comparison below fails
        // instead of passing by accident.
        Qt::TextFormat format = Qt::AutoText;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *box) {
            // Every label is scanned because a box can hold more than one; only the one showing
            // the question counts.
            for (const QLabel *label : box->findChildren<QLabel *>())
                if (label->text() == text)
                    format = label->textFormat();
            // Rejecting is enough here, since only the format was wanted and the answer is not
            // checked.
            static_cast<QDialog *>(box)->reject();
        });
        if (message)
            MsgBox(nullptr, text);
        else
            InputBox(nullptr, text, "Title");
        QCOMPARE(format, Qt::PlainText);
    }
};

VERDANTA_TEST(InputBoxLayout)
#include "tst_input_box.moc"
