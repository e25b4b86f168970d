/*
 * Tests the map editing window that the main window opens from its button bar: naming a new
 * pasture through a prompt, loading a pasture or "--ALL--" from the list, saving one pasture or
 * every pasture of the map, deleting with renumbering, renaming the map, and closing. Each test
 * builds its maps and hotspots through MainWindowFixture, opens the editor with openEditor, and
 * queues the answers for the coming modal boxes in a ModalBoxes before the click that raises them.
 * Afterwards it checks the stored rows through DB, the map's frames and labels, the HotspotData
 * and HotspotCount globals and the editor's lists. Controls are found afresh by object name on
 * each use.
 */
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "windowkit/ToolWindow.h"
#include "mainwindow/frmMain.h"
#include "platform/Pointer.h"
#include "startup/Globals.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Compared whole against what the prompt shows, so the CRLF pairs and the double spaces must match
// the window's text exactly.
const QString AddPrompt =
    "Enter the name of the new pasture.  Click OK. Then draw the pasture hot spot on the map. \r\n\r\n"
    "NOTE: The hot spot does not need to be the pasture boundary. Boundaries may be drawn on the image before "
    "loading the map. If you want the hot spot to be the pasture boundary, turn on borders under options";
// The refusals below are matched exactly as well; the pasture and map checks each use their own
// wording.
const QString TooLong = "Pasture name cannot be more than ten characters long. Please try again.";
const QString NameInUse = "That name is already in use. Please choose a different name.";
const QString MapPrompt = "Enter a new map name.";
const QString MapNameUsed = "That name is already used. Please input a different name.";
const QString MapNameTooLong = "Map Name cannot be greater than 25 characters. Please input a different name.";

// Looked up on every call, not cached, so that closingOnlyHides can compare the window before and
// after a close; openEditor treats a null result as the window never having opened.
ToolWindow *editor() { return frmMain::instance()->toolWindow("frmEdit"); }

// Needs the editor to exist, so it is only called after openEditor. A missing control ends the
// whole test run through qFatal rather than failing one check, since every later step would look
// up the same control.
template <class T> T *control(const char *name)
{
    T *found = editor()->findChild<T *>(name);
    if (!found)
        qFatal("the map editing window has no %s", name);
    return found;
}

QComboBox *list(const char *name) { return control<QComboBox>(name); }
QLineEdit *nameBox() { return control<QLineEdit>("Text1"); }
QPushButton *button(const char *name) { return control<QPushButton>(name); }
// QAbstractButton::click does nothing on a disabled button, so a press through this helper only
// runs the slot when the window has the button enabled.
void click(const char *name) { button(name)->click(); }

// Chooses an entry by its text, as the farmer does from the drop-down.
void choose(const char *name, const QString &text)
{
    // findText matches the whole text, in its letter case, so a name must be given as the list
    // shows it.
    QComboBox *combo = list(name);
    const int position = combo->findText(text);
    if (position < 0)
        qFatal("no entry %s", qPrintable(text));
    // setCurrentIndex signals a change only when the index differs, so choosing the entry that is
    // already current loads nothing; choosingTheSameEntryAgainReloadsIt clicks the open drop-down
    // instead.
    combo->setCurrentIndex(position);
}

QStringList entries(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Hotspots in a row, far enough apart never to overlap.
qint64 addRow(MainWindowFixture &f, qint64 map, const QStringList &names)
{
    // Slot i spans x from 150 + 1700·i to 1350 + 1700·i and y from 300 to 1500; for i = 2 that is
    // 3550 to 4750, so neighbours stand 500 twips apart. The BoxIndex is the position in names,
    // and the result is the key addHotspot gave the last one.
    qint64 last = 0;
    for (int i = 0; i < names.size(); ++i)
        last = f.addHotspot(map, i, names[i], 150 + i * 1700, 300, 1350 + i * 1700, 1500);
    return last;
}

// Opens the main window and the map editing window from the button bar.
frmMain *openEditor(MainWindowFixture &f)
{
    frmMain *w = f.open();
    f.press("EditHotspots");
    if (!editor() || !editor()->isVisible())
        qFatal("the map editing window did not open");
    return w;
}

// The stored row of the pasture at that BoxIndex on that map.
Row pasture(qint64 map, int boxIndex)
{
    return DB.first("SELECT * FROM tblPasture WHERE MapIndex = ? AND BoxIndex = ?", {map, boxIndex});
}

QStringList namesInBoxOrder(qint64 map)
{
    QStringList names;
    // Ordered by BoxIndex, so the list reads in map order, not in the alphabetical order of the
    // editor's list.
    const Rows rows = DB.query("SELECT BoxName, BoxIndex FROM tblPasture WHERE MapIndex = ? ORDER BY BoxIndex", {map});
    for (int i = 0; i < rows.size(); ++i) {
        // BoxIndex values must run 0, 1, 2… without a hole; stored indexes 0, 1, 3 give the single
        // entry "gap at 2", which fails any comparison with real names and shows where the
        // numbering broke.
        if (rows[i].value("BoxIndex").toInt() != i)
            return {"gap at " + QString::number(i)};
        names << rows[i].value("BoxName").toString();
    }
    return names;
}

// A pasture name on another map and the same name typed in another letter case.
void pastureNamesInAnyLetterCase()
{
    // The stored name sits on a map other than the one being edited; each row expects the typed
    // form to be refused as the same name, so the check ignores letter case for non-Latin scripts
    // too.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("on another map") << "Faraway" << "Faraway";
    QTest::newRow("on another map in capitals") << "Faraway" << "FARAWAY";
    QTest::newRow("in Polish capitals") << "Łąka" << "ŁĄKA";
    QTest::newRow("in Cyrillic small letters") << "Луг" << "луг";
    QTest::newRow("in Greek capitals") << "Λιβάδι" << "ΛΙΒΆΔΙ";
}

bool centredOnFrame(const frmMain *w, int i)
{
    // Both centres are in twips, taken from the label and frame of hotspot i.
    const QPointF label = w->label(i)->twips().center();
    const QPointF frame = w->frame(i)->twips().center();
    // Within 15 twips on each axis counts as centred, leaving room for a label size rounded to
    // whole pixels.
    return qAbs(label.x() - frame.x()) <= 15 && qAbs(label.y() - frame.y()) <= 15;
}

} // namespace

class EditWindow : public QObject
{
    Q_OBJECT
private slots:
    // NewPastureName is a global that the add prompt fills, so a name from the previous test would
    // otherwise be offered as a default or checked here.
    void init() { NewPastureName.clear(); }

    // ----- Add Pasture -----

    void tooLongNameIsOfferedAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("eleven letters") << "ElevenChars";
        QTest::newRow("an emoji across the limit") << "Pole 123 🐄";
        QTest::newRow("a letter with a separate mark across the limit") << "Pole 1234e\u0328";
    }

    void tooLongNameIsOfferedAgain()
    {
        QFETCH(QString, name);
        MainWindowFixture f;
        f.addMap("Home");
        openEditor(f);
        ModalBoxes boxes;
        // The answers go in order: the refused name into the first prompt, OK for the refusal,
        // then a name of exactly ten letters into the prompt that follows.
        boxes.type(name).press(QMessageBox::Ok).type("TenCharsOK");
        click("cmdAdd");
        QVERIFY(boxes.allAnswered());
        // The prompt comes back after the refusal, with the same text both times.
        QCOMPARE(boxes.texts(), (QStringList{AddPrompt, TooLong, AddPrompt}));
        // Only the refusal appears here: icons list the message boxes and not the text prompts.
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        // The first prompt offers nothing; the second offers the refused name so the farmer can
        // shorten it.
        QCOMPARE(boxes.defaults(), (QStringList{"", name}));
        QCOMPARE(NewPastureName, QString("TenCharsOK"));
        // The editor stays open after the refusal and the second answer.
        QVERIFY(editor()->isVisible());
    }

    void nameOfAnotherMapIsRefused_data() { pastureNamesInAnyLetterCase(); }

    void nameOfAnotherMapIsRefused()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        MainWindowFixture f;
        f.addMap("Home");
        // The stored name goes on "Other", and the editor starts on "Home", so the refusal comes
        // from a pasture of another map.
        f.addHotspot(f.addMap("Other"), 0, stored, 300, 300, 1500, 1200);
        frmMain *w = openEditor(f);
        // Makes sure the editor works on "Home", so that the refused name really belongs to
        // another map.
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));
        ModalBoxes boxes;
        boxes.type(typed).press(QMessageBox::Ok).type("North2");
        click("cmdAdd");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts(), (QStringList{AddPrompt, NameInUse, AddPrompt}));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        QCOMPARE(boxes.defaults(), (QStringList{"", typed}));
        QCOMPARE(NewPastureName, QString("North2"));
    }

    // The editor hides itself while the name prompt is up and shows again once it is answered.
    void windowHidesAroundThePrompt()
    {
        MainWindowFixture f;
        f.addMap("Home");
        openEditor(f);
        bool hiddenWhileAsked = false;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *box) {
            // Read inside the handler, while the prompt is the active modal box.
            hiddenWhileAsked = !editor()->isVisible();
            auto *input = qobject_cast<QInputDialog *>(box);
            input->setTextValue("South");
            input->accept();
        });
        click("cmdAdd");
        QVERIFY(boxes.allAnswered());
        QVERIFY(hiddenWhileAsked);
        QVERIFY(editor()->isVisible());
        QCOMPARE(NewPastureName, QString("South"));
    }

    void secondAskOffersTheFirstName()
    {
        MainWindowFixture f;
        f.addMap("Home");
        openEditor(f);
        ModalBoxes boxes;
        // Both answers are queued at once; each click on Add uses the next one.
        boxes.type("South").type("West");
        click("cmdAdd");
        QCOMPARE(NewPastureName, QString("South"));
        click("cmdAdd");
        QVERIFY(boxes.allAnswered());
        // The second prompt offers the name given to the first, read from NewPastureName.
        QCOMPARE(boxes.defaults(), (QStringList{"", "South"}));
        QCOMPARE(NewPastureName, QString("West"));
    }

    void cancelLeavesNoName()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        frmMain *w = openEditor(f);
        ModalBoxes boxes;
        // A name for the first prompt, then Cancel for the second; the cancel must clear the name
        // the first left.
        boxes.type("South").cancel();
        click("cmdAdd");
        click("cmdAdd");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.defaults(), (QStringList{"", "South"}));
        QCOMPARE(NewPastureName, QString());

        // The next hotspot drawn is named by its position on the map.
        QTest::mousePress(w->picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(3000, 300));
        QTest::mouseMove(w->picture(), MainWindowFixture::pictureAt(4500, 1200));
        QTest::mouseRelease(w->picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(4500, 1200));
        QCOMPARE(HotspotCount, 2);
        // With no name waiting, the second hotspot, at BoxIndex 1, gets the name "2".
        QCOMPARE(pasture(map, 1).value("BoxName").toString(), QString("2"));
        QCOMPARE(list("Combo1")->currentText(), QString("2"));
        QCOMPARE(boxes.unexpected(), 0);
    }

    // ----- choosing an entry -----

    void choosingAPastureLoadsIt_data()
    {
        // Colours are stored as 0x00BBGGRR, so 255 is red, 65535 yellow and 65280 green; 16711680
        // (0xFF0000) is pure blue and matches none of the four entries, while 16776960 is the
        // value the list calls "Blue".
        QTest::addColumn<qint64>("color");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("colorShown");
        QTest::addColumn<QString>("sizeShown");
        QTest::newRow("red 8") << qint64(255) << 8 << "Red" << "8";
        QTest::newRow("yellow 12") << qint64(65535) << 12 << "Yellow" << "12";
        QTest::newRow("green 16") << qint64(65280) << 16 << "Green" << "16";
        QTest::newRow("light blue 20") << qint64(16776960) << 20 << "Blue" << "20";
        // A colour that matches no entry shows the first one, "Red".
        QTest::newRow("pure blue is none of the four") << qint64(16711680) << 14 << "Red" << "14";
        // A size not in the list shows "12", not the nearest size: 19 shows "12", though 18 and 20
        // both lie closer.
        QTest::newRow("size 13 is not in the list") << qint64(65280) << 13 << "Green" << "12";
        QTest::newRow("odd colour and odd size") << qint64(1234) << 19 << "Red" << "12";
    }

    void choosingAPastureLoadsIt()
    {
        QFETCH(qint64, color);
        QFETCH(int, fontSize);
        QFETCH(QString, colorShown);
        QFETCH(QString, sizeShown);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        // The apostrophe checks that the name survives loading into the list and the name box
        // unchanged.
        f.addHotspot(map, 1, "O'Hare", 1800, 300, 3000, 1200, color, fontSize);
        openEditor(f);
        // "--ALL--" always comes first; nothing is chosen at first, so Save and Delete stay
        // disabled until a pasture or "--ALL--" is picked.
        QCOMPARE(entries(list("Combo1")), (QStringList{"--ALL--", "North", "O'Hare"}));
        QCOMPARE(list("Combo1")->currentIndex(), -1);
        QVERIFY(!button("cmdSave")->isEnabled());
        QVERIFY(!button("cmdDelete")->isEnabled());

        choose("Combo1", "O'Hare");
        QCOMPARE(nameBox()->text(), QString("O'Hare"));
        QVERIFY(nameBox()->isEnabled());
        QCOMPARE(list("Combo2")->currentText(), colorShown);
        QCOMPARE(list("Combo4")->currentText(), sizeShown);
        QVERIFY(button("cmdSave")->isEnabled());
        QVERIFY(button("cmdDelete")->isEnabled());
    }

    void choosingAllClearsTheFields()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200, 65280, 16);
        openEditor(f);
        choose("Combo1", "North");
        // "--ALL--" clears and disables the name box and leaves both lists empty; Save stays
        // enabled because it then saves the whole map, while Delete has no single pasture to
        // remove.
        choose("Combo1", "--ALL--");
        QCOMPARE(nameBox()->text(), QString());
        QVERIFY(!nameBox()->isEnabled());
        QCOMPARE(list("Combo2")->currentIndex(), -1);
        QCOMPARE(list("Combo4")->currentIndex(), -1);
        QVERIFY(button("cmdSave")->isEnabled());
        QVERIFY(!button("cmdDelete")->isEnabled());

        choose("Combo1", "North");
        // Choosing a pasture again enables the name box and reloads its name.
        QVERIFY(nameBox()->isEnabled());
        QCOMPARE(nameBox()->text(), QString("North"));
    }

    void choosingTheSameEntryAgainReloadsIt()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South"});
        openEditor(f);
        choose("Combo1", "North");
        // Unsaved edits that the reload must throw away.
        nameBox()->setText("Changed");
        choose("Combo2", "Blue");

        // Picked from the open drop-down, as the farmer does.
        QComboBox *combo = list("Combo1");
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        const QRect item = view->visualRect(view->model()->index(combo->findText("North"), 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        // Lets the drop-down close and deliver its activation before the fields are read.
        QApplication::processEvents();
        QCOMPARE(combo->currentText(), QString("North"));
        QCOMPARE(nameBox()->text(), QString("North"));
        // The list's colour goes back to the stored default, 65535, shown as "Yellow", so the blue
        // chosen a moment before is dropped.
        QCOMPARE(list("Combo2")->currentText(), QString("Yellow"));
    }

    void listsOfferTheirFixedItems()
    {
        MainWindowFixture f;
        f.addMap("Home");
        openEditor(f);
        QCOMPARE(entries(list("Combo2")), (QStringList{"Red", "Yellow", "Green", "Blue"}));
        // The item data holds the stored colour of each entry, in the same 0x00BBGGRR order.
        const QList<qint64> values = {255, 65535, 65280, 16776960};
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(list("Combo2")->itemData(i).toLongLong(), values[i]);
        // The sizes skip 13, 15, 17 and 19, which is why a stored 13 or 19 shows a fallback.
        QCOMPARE(entries(list("Combo4")), (QStringList{"8", "9", "10", "11", "12", "14", "16", "18", "20"}));
    }

    void typingInTheListsChangesNothing_data()
    {
        QTest::addColumn<QString>("listName");
        QTest::newRow("pasture list") << "Combo1";
        QTest::newRow("colour") << "Combo2";
        QTest::newRow("font size") << "Combo4";
    }

    // The lists take no keyboard search or arrow keys: "G" would otherwise jump to "Golf" and Down
    // or End would move the choice, and any of these in the pasture list would reload the fields.
    void typingInTheListsChangesNothing()
    {
        QFETCH(QString, listName);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"Bravo", "Charlie", "Golf"});
        openEditor(f);
        choose("Combo1", "Bravo");
        QComboBox *combo = list(qPrintable(listName));
        const QString before = combo->currentText();
        combo->setFocus();
        QTest::keyClicks(combo, "G");
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_End);
        QCOMPARE(combo->currentText(), before);
        QCOMPARE(nameBox()->text(), QString("Bravo"));
    }

    // ----- Save -----

    void saveChecksInOrder_data()
    {
        // Each row breaks one check more than the next row does, so the first failing check in the
        // order map, pasture, name decides the message and where the focus goes.
        QTest::addColumn<bool>("noMap");
        QTest::addColumn<bool>("noPasture");
        QTest::addColumn<bool>("emptyName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no map comes first") << true << true << true << "Please choose a map!" << "Combo3";
        QTest::newRow("then no pasture") << false << true << true << "Please choose a pasture!" << "Combo1";
        QTest::newRow("then an empty name") << false << false << true << "Please fill in a name" << "Text1";
    }

    void saveChecksInOrder()
    {
        QFETCH(bool, noMap);
        QFETCH(bool, noPasture);
        QFETCH(bool, emptyName);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200, 255, 12);
        frmMain *w = openEditor(f);
        choose("Combo1", "North");
        choose("Combo2", "Green");
        if (emptyName)
            nameBox()->clear();
        if (noPasture) {
            // The blocker keeps the window from reacting to the cleared choice, so the name box
            // and colour keep what was loaded and only the choice is gone.
            const QSignalBlocker quiet(list("Combo1"));
            list("Combo1")->setCurrentIndex(-1);
        }
        if (noMap) {
            const QSignalBlocker quiet(w->mapChooser());
            w->mapChooser()->setCurrentIndex(-1);
        }
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        click("cmdSave");
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        // The map chooser lies on the main window, not the editor, so its focus is read there.
        QWidget *focused = focus == "Combo3" ? w->focusWidget() : editor()->focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), focus);
        // A refused save stores nothing: the name and red colour stay although Green was chosen.
        QCOMPARE(pasture(map, 0).value("BoxName").toString(), QString("North"));
        QCOMPARE(pasture(map, 0).value("BoxColor").toLongLong(), 255);
    }

    void savingUpdatesRowMapAndList()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South", "Middle"});
        frmMain *w = openEditor(f);
        choose("Combo1", "North");
        // North is BoxIndex 0; the new name "Zulu" sorts last, so the list must be sorted again
        // after the save.
        nameBox()->setText("Zulu");
        choose("Combo2", "Blue");
        choose("Combo4", "18");
        ModalBoxes boxes;
        click("cmdSave");
        QCOMPARE(boxes.texts(), QStringList());

        const Row row = pasture(map, 0);
        QCOMPARE(row.value("BoxName").toString(), QString("Zulu"));
        QCOMPARE(row.value("BoxColor").toLongLong(), 16776960);
        QCOMPARE(row.value("BoxFontSize").toInt(), 18);
        // The frame, the label and HotspotData all follow the save at once, without the map being
        // reloaded; HotspotData holds each value as text.
        QCOMPARE(w->frame(0)->borderColor(), 16776960);
        QCOMPARE(w->label(0)->text(), QString("Zulu"));
        QCOMPARE(w->label(0)->textColor(), 16776960);
        QCOMPARE(w->label(0)->fontSize(), 18.0);
        // The label is placed again around its frame's centre after its font size changes.
        QVERIFY(centredOnFrame(w, 0));
        QCOMPARE(HotspotData[0][BoxNameCol], QString("Zulu"));
        QCOMPARE(HotspotData[0][BoxColorCol], QString("16776960"));
        QCOMPARE(HotspotData[0][BoxFontSizeCol], QString("18"));
        // The other pastures keep theirs.
        QCOMPARE(w->label(1)->text(), QString("South"));
        QCOMPARE(HotspotData[1][BoxColorCol], QString("65535"));

        QCOMPARE(entries(list("Combo1")), (QStringList{"--ALL--", "Middle", "South", "Zulu"}));
        QCOMPARE(list("Combo1")->currentText(), QString("Zulu"));
        // The list's item data is the BoxIndex, 0 for the pasture just saved under its new name.
        QCOMPARE(list("Combo1")->currentData().toInt(), 0);
        QCOMPARE(nameBox()->text(), QString("Zulu"));
        QCOMPARE(list("Combo2")->currentText(), QString("Blue"));
        QCOMPARE(list("Combo4")->currentText(), QString("18"));
    }

    void editNameKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("eleven letters typed") << "ElevenChars" << "" << "ElevenChar";
        QTest::newRow("an emoji typed across the limit") << "Pole 123 🐄" << "" << "Pole 123 ";
        QTest::newRow("an emoji typed up to the limit") << "Pole 12 🐄" << "" << "Pole 12 🐄";
        QTest::newRow("letters with separate marks pasted across the limit")
            << "" << "Pole ła\u0328ke\u0328" << "Pole ła\u0328k";
        // The cursor stands before "Pole 12" (seven units), so only one two-unit emoji fits,
        // giving nine.
        QTest::newRow("two emoji pasted before the text")
            << "Pole 12" << "🐄🐄" << "🐄Pole 12";
    }

    void editNameKeepsWholeCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South"});
        frmMain *w = openEditor(f);
        choose("Combo1", "North");
        replaceText(nameBox(), typed);
        // Home puts the cursor at the start, so anything pasted goes before the typed text.
        QTest::keyClick(nameBox(), Qt::Key_Home);
        if (!pasted.isEmpty())
            pasteText(nameBox(), pasted);
        QCOMPARE(nameBox()->text(), kept);
        choose("Combo2", "Blue");
        choose("Combo4", "12");
        ModalBoxes boxes;
        click("cmdSave");
        QCOMPARE(boxes.texts(), QStringList());
        // The bytes stored are the kept text's UTF-8, nothing that is no text.
        QCOMPARE(DB.first("SELECT CAST(BoxName AS BLOB) FROM tblPasture WHERE MapIndex = ? AND BoxIndex = 0", {map})
                     .value(0)
                     .toByteArray(),
                 kept.toUtf8());
        QCOMPARE(w->label(0)->text(), kept);
    }

    // A pasture saved under its own name is not refused as a duplicate of itself, and the list
    // stays as it was.
    void ownNameUnchangedIsAccepted()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South"});
        frmMain *w = openEditor(f);
        choose("Combo1", "South");
        choose("Combo2", "Green");
        ModalBoxes boxes;
        click("cmdSave");
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(pasture(map, 1).value("BoxName").toString(), QString("South"));
        QCOMPARE(pasture(map, 1).value("BoxColor").toLongLong(), 65280);
        QCOMPARE(w->label(1)->textColor(), 65280);
        QCOMPARE(entries(list("Combo1")), (QStringList{"--ALL--", "North", "South"}));
    }

    void nameOfAnotherPastureIsRefused_data()
    {
        pastureNamesInAnyLetterCase();
        // The same check against a pasture of the map being edited; "Faraway" still goes on the
        // other map but is not the name typed.
        QTest::newRow("on this map") << "Faraway" << "South";
    }

    void nameOfAnotherPastureIsRefused()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South"});
        f.addHotspot(f.addMap("Other"), 0, stored, 300, 300, 1500, 1200);
        frmMain *w = openEditor(f);
        choose("Combo1", "North");
        nameBox()->setText(typed);
        choose("Combo2", "Red");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        click("cmdSave");
        QCOMPARE(boxes.texts(), QStringList{NameInUse});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        // After the refusal the focus goes back to the name box, which keeps what was typed.
        QCOMPARE(editor()->focusWidget(), nameBox());
        QCOMPARE(nameBox()->text(), typed);
        QCOMPARE(pasture(map, 0).value("BoxName").toString(), QString("North"));
        // 65535 is the stored default; Red was chosen but must not be saved.
        QCOMPARE(pasture(map, 0).value("BoxColor").toLongLong(), 65535);
        QCOMPARE(w->label(0)->text(), QString("North"));
        QCOMPARE(HotspotData[0][BoxNameCol], QString("North"));
        // The refused save leaves the database file sound.
        QCOMPARE(integrityCheckOf(f.databasePath()), QString("ok"));
    }

    void apostropheNameIsStoredAndFoundAgain()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North"});
        openEditor(f);
        choose("Combo1", "North");
        nameBox()->setText("O'Brien's");
        ModalBoxes boxes;
        // The Save raises no box, so all three answers go to the Add that follows: the stored name
        // typed again, OK for its refusal, Cancel for the next prompt.
        boxes.type("O'Brien's").press(QMessageBox::Ok).cancel();
        click("cmdSave");
        QCOMPARE(pasture(map, 0).value("BoxName").toString(), QString("O'Brien's"));
        QCOMPARE(list("Combo1")->currentText(), QString("O'Brien's"));

        click("cmdAdd");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts(), (QStringList{AddPrompt, NameInUse, AddPrompt}));
        // The cancel leaves no name waiting.
        QCOMPARE(NewPastureName, QString());
    }

    void saveAllNeedsColourAndSize_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no colour") << "" << "Please choose a color!" << "Combo2";
        QTest::newRow("colour but no size") << "Green" << "Please choose a font size!" << "Combo4";
    }

    void saveAllNeedsColourAndSize()
    {
        QFETCH(QString, color);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South"});
        frmMain *w = openEditor(f);
        // With "--ALL--" the save needs a colour first and then a size, and warns rather than
        // informs, unlike the single-pasture checks.
        choose("Combo1", "--ALL--");
        if (!color.isEmpty())
            choose("Combo2", color);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        click("cmdSave");
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(editor()->focusWidget()->objectName(), focus);
        // Every pasture still has the stored default 65535, so nothing was written.
        QCOMPARE(DB.first("SELECT COUNT(*) AS n FROM tblPasture WHERE BoxColor <> 65535").value("n").toInt(), 0);
        QCOMPARE(w->label(0)->textColor(), 65535);
    }

    void saveAllChangesEveryPastureOfTheMap()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South", "Middle"});
        const qint64 other = f.addMap("Other");
        // A pasture of another map, which saving every pasture must not touch.
        f.addHotspot(other, 0, "Faraway", 300, 300, 1500, 1200, 65535, 12);
        frmMain *w = openEditor(f);
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));
        choose("Combo1", "--ALL--");
        choose("Combo2", "Red");
        choose("Combo4", "9");
        ModalBoxes boxes;
        click("cmdSave");
        QCOMPARE(boxes.texts(), QStringList());

        const QStringList names = {"North", "South", "Middle"};
        // Every pasture of "Home" takes the colour and size but keeps its own name and BoxIndex.
        for (int i = 0; i < names.size(); ++i) {
            const Row row = pasture(map, i);
            QCOMPARE(row.value("BoxName").toString(), names[i]);
            QCOMPARE(row.value("BoxColor").toLongLong(), 255);
            QCOMPARE(row.value("BoxFontSize").toInt(), 9);
            QCOMPARE(w->frame(i)->borderColor(), 255);
            QCOMPARE(w->label(i)->textColor(), 255);
            QCOMPARE(w->label(i)->fontSize(), 9.0);
            QCOMPARE(w->label(i)->text(), names[i]);
            QCOMPARE(HotspotData[i][BoxNameCol], names[i]);
            QCOMPARE(HotspotData[i][BoxColorCol], QString("255"));
            QCOMPARE(HotspotData[i][BoxFontSizeCol], QString("9"));
        }
        QCOMPARE(pasture(other, 0).value("BoxColor").toLongLong(), 65535);
        QCOMPARE(pasture(other, 0).value("BoxFontSize").toInt(), 12);
        QCOMPARE(entries(list("Combo1")), (QStringList{"--ALL--", "Middle", "North", "South"}));
        // The list is sorted again, and "--ALL--" stays chosen.
        QCOMPARE(list("Combo1")->currentText(), QString("--ALL--"));
    }

    // ----- Delete -----

    void noToDeleteChangesNothing()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South"});
        frmMain *w = openEditor(f);
        choose("Combo1", "South");
        bool busyWhileAsked = false;
        Qt::CursorShape pointerWhileAsked = Qt::ArrowCursor;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *box) {
            // Read while the question is up: the window marks itself busy and shows the wait
            // pointer until it is answered.
            busyWhileAsked = Busy;
            pointerWhileAsked = screenPointer();
            qobject_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
        });
        click("cmdDelete");
        QCOMPARE(boxes.texts(), QStringList{"Are you sure you want to delete pasture South?"});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Question});
        QVERIFY(busyWhileAsked);
        QCOMPARE(pointerWhileAsked, Qt::WaitCursor);
        QVERIFY(!Busy);
        QCOMPARE(screenPointer(), Qt::ArrowCursor);
        // Answering No keeps both pastures, their numbering and the choice in the list.
        QCOMPARE(namesInBoxOrder(map), (QStringList{"North", "South"}));
        QCOMPARE(HotspotCount, 2);
        QVERIFY(w->label(1)->isVisible());
        QCOMPARE(list("Combo1")->currentText(), QString("South"));

        // The hover highlight works again once the editing ends.
        click("cmdCancel");
        // (600, 900) lies inside North, so North's label takes the hover colour 255 while South
        // keeps the stored 65535.
        QTest::mouseMove(w->picture(), MainWindowFixture::pictureAt(600, 900));
        QCOMPARE(w->label(0)->textColor(), 255);
        QCOMPARE(w->label(1)->textColor(), 65535);
    }

    void deleteRenumbersTheRest_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("left");
        // Names sort against their places, so that list order and BoxIndex order differ.
        QTest::newRow("BoxIndex 3 of five") << "Bravo" << QStringList{"Echo", "Delta", "Charlie", "Alpha"};
        QTest::newRow("the highest BoxIndex") << "Alpha" << QStringList{"Echo", "Delta", "Charlie", "Bravo"};
        QTest::newRow("BoxIndex 0 of five") << "Echo" << QStringList{"Delta", "Charlie", "Bravo", "Alpha"};
    }

    void deleteRenumbersTheRest()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, left);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        // A second map with five pastures of its own, whose numbering the deletion must leave as
        // it is.
        addRow(f, map, {"Echo", "Delta", "Charlie", "Bravo", "Alpha"});
        const qint64 other = f.addMap("Other");
        addRow(f, other, {"O0", "O1", "O2", "O3", "O4"});
        // The deleted pasture's key, used for a movement that refers to it.
        const qint64 key =
            DB.first("SELECT [Index] FROM tblPasture WHERE BoxName = ?", {chosen}).value("Index").toLongLong();
        DB.execute("INSERT INTO tblMovement (PastureIndex, AnimalTypeIndex, [Count], DateIn) VALUES (?, 1, 7, ?)",
                   {key, "2024-03-01 08:00:00"});
        frmMain *w = openEditor(f);
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));
        choose("Combo1", chosen);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes);
        click("cmdDelete");
        QCOMPARE(boxes.texts(), QStringList{"Are you sure you want to delete pasture " + chosen + "?"});
        QVERIFY(!Busy);
        QCOMPARE(screenPointer(), Qt::ArrowCursor);

        QCOMPARE(namesInBoxOrder(map), left);
        QCOMPARE(namesInBoxOrder(other), (QStringList{"O0", "O1", "O2", "O3", "O4"}));
        // The deletion leaves the movement history of the deleted pasture in place.
        QCOMPARE(DB.query("SELECT * FROM tblMovement WHERE PastureIndex = ?", {key}).size(), 1);

        // The map is rebuilt from what is stored.
        QCOMPARE(HotspotCount, 4);
        for (int i = 0; i < left.size(); ++i) {
            QVERIFY(w->label(i)->isVisible());
            QCOMPARE(w->label(i)->text(), left[i]);
            QCOMPARE(HotspotData[i][BoxNameCol], left[i]);
            // Each frame takes the stored X1 of the row now at its BoxIndex, so pastures after the
            // deleted one have moved down one slot.
            QCOMPARE(w->frame(i)->twips().left(), pasture(map, i).value("X1").toDouble());
        }
        QVERIFY(!w->label(4)->isVisible());
        QVERIFY(!w->frame(4)->isVisible());
        QStringList sorted = left;
        sorted.sort();
        QCOMPARE(entries(list("Combo1")), QStringList{"--ALL--"} + sorted);
        // After the deletion nothing is chosen, so Save and Delete are both disabled again.
        QCOMPARE(list("Combo1")->currentIndex(), -1);
        QVERIFY(!button("cmdDelete")->isEnabled());
        QVERIFY(!button("cmdSave")->isEnabled());
    }

    // Another program writes at the first message pump of the deletion: it
    // finds no transaction of the window open, so its write neither waits
    // out the lock nor is lost.
    void anotherProgramsWriteDuringTheDeleteGoesThrough()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"Echo", "Delta", "Charlie"});
        const qint64 other = f.addMap("Other");
        openEditor(f);
        choose("Combo1", "Delta");
        QString refusal;
        bool written = false;
        QTimer pump;
        // A zero interval fires whenever events are processed, including inside the question box
        // and any event processing the deletion does; the checks below wait until the window is
        // busy, no box is up and the row is already gone.
        QObject::connect(&pump, &QTimer::timeout, [&] {
            // Once the window has deleted the row on its own connection.
            if (!Busy || QApplication::activeModalWidget()
                || DB.first("SELECT count(*) FROM tblPasture WHERE BoxName = 'Delta'").value(0).toInt() != 0)
                return;
            pump.stop();
            try {
                // A separate connection to the same file, standing for another program.
                const Database program = Database::open(f.databasePath(), MainDatabaseKind);
                program.execute("UPDATE tblMap SET MapName = ? WHERE [Index] = ?", {"Upland", other});
                written = true;
            } catch (const EngineError &e) {
                refusal = e.text();
            }
        });
        pump.start(0);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes);
        click("cmdDelete");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(refusal, QString());
        QVERIFY(written);
        QCOMPARE(DB.first("SELECT MapName FROM tblMap WHERE [Index] = ?", {other}).value("MapName"), QVariant("Upland"));
        // The deletion still finishes and renumbers: Charlie moves from BoxIndex 2 to 1.
        QCOMPARE(namesInBoxOrder(map), (QStringList{"Echo", "Charlie"}));
        QCOMPARE(HotspotCount, 2);
    }

    void deleteWithAllChosenDoesNothing()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North"});
        openEditor(f);
        choose("Combo1", "--ALL--");
        // Delete is disabled for --ALL--; a forced press is ignored all the same.
        QVERIFY(!button("cmdDelete")->isEnabled());
        // Enabled by force, so the click reaches the slot, which must ignore "--ALL--" by itself:
        // no question, no busy state, no deletion.
        button("cmdDelete")->setEnabled(true);
        ModalBoxes boxes;
        click("cmdDelete");
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(!Busy);
        QCOMPARE(namesInBoxOrder(map), QStringList{"North"});
    }

    // ----- Edit Map Name -----

    void refusedMapNames_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // The first rows expect the information box of a name in use; the length rows expect a
        // warning.
        const int used = int(QMessageBox::Information);
        // The map's own present name counts as used, and the check ignores letter case across
        // scripts.
        QTest::newRow("the present name") << "Other" << "Home" << MapNameUsed << used;
        QTest::newRow("another map's name") << "Other" << "Other" << MapNameUsed << used;
        QTest::newRow("another map's name in capitals") << "Other" << "OTHER" << MapNameUsed << used;
        QTest::newRow("another map's name in Polish capitals") << "Łąka" << "ŁĄKA" << MapNameUsed << used;
        QTest::newRow("another map's name in Cyrillic capitals") << "Пастбище" << "ПАСТБИЩЕ" << MapNameUsed << used;
        QTest::newRow("another map's name in Greek capitals") << "Λιβάδι" << "ΛΙΒΆΔΙ" << MapNameUsed << used;
        // 26 letters, one over the limit of 25; "abcdefghijklmnopqrstuvwx🐄" is 25 characters yet
        // 26 UTF-16 units, and the last row puts a combining mark at unit 26.
        QTest::newRow("26 characters")
            << "Other" << "abcdefghijklmnopqrstuvwxyz" << MapNameTooLong << int(QMessageBox::Warning);
        QTest::newRow("an emoji across the limit")
            << "Other" << "abcdefghijklmnopqrstuvwx🐄" << MapNameTooLong << int(QMessageBox::Warning);
        QTest::newRow("a letter with a separate mark across the limit")
            << "Other" << "abcdefghijklmnopqrstuvwxe\u0328" << MapNameTooLong << int(QMessageBox::Warning);
    }

    void refusedMapNames()
    {
        QFETCH(QString, other);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, icon);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addMap(other);
        frmMain *w = openEditor(f);
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));
        ModalBoxes boxes;
        // A name into the first prompt, OK for the refusal, Cancel for the prompt that comes back.
        boxes.type(name).press(QMessageBox::Ok).cancel();
        click("cmdEditMapName");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts(), (QStringList{MapPrompt, message, MapPrompt}));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Icon(icon)});
        // The present name is offered each time.
        QCOMPARE(boxes.defaults(), (QStringList{"Home", "Home"}));
        // The refused name never reaches the table, and the chooser keeps both maps.
        QCOMPARE(DB.first("SELECT MapName FROM tblMap WHERE [Index] = ?", {map}).value("MapName").toString(),
                 QString("Home"));
        QCOMPARE(entries(w->mapChooser()), (QStringList{"Home", other}));
        QCOMPARE(integrityCheckOf(f.databasePath()), QString("ok"));
    }

    void twentyFiveCharactersAreAccepted()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        frmMain *w = openEditor(f);
        ModalBoxes boxes;
        // Exactly 25 letters, the limit itself, pass with no refusal.
        boxes.type("abcdefghijklmnopqrstuvwxy");
        click("cmdEditMapName");
        QCOMPARE(boxes.texts(), QStringList{MapPrompt});
        QCOMPARE(DB.first("SELECT MapName FROM tblMap WHERE [Index] = ?", {map}).value("MapName").toString(),
                 QString("abcdefghijklmnopqrstuvwxy"));
        QCOMPARE(w->mapChooser()->currentText(), QString("abcdefghijklmnopqrstuvwxy"));
    }

    void goodMapNameRenamesAndKeepsTheMap()
    {
        MainWindowFixture f;
        f.addMap("Bravo");
        const qint64 map = f.addMap("Charlie");
        addRow(f, map, {"North", "South"});
        frmMain *w = openEditor(f);
        // The chooser is sorted, Bravo before Charlie, so entry 1 is the map that holds the two
        // pastures.
        f.chooseMap(1);
        QCOMPARE(w->mapChooser()->currentText(), QString("Charlie"));
        ModalBoxes boxes;
        boxes.type("Alpha");
        click("cmdEditMapName");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts(), QStringList{MapPrompt});
        QCOMPARE(DB.first("SELECT MapName FROM tblMap WHERE [Index] = ?", {map}).value("MapName").toString(),
                 QString("Alpha"));
        // After the rename the chooser is sorted again: "Alpha" moves to the top and stays chosen,
        // with the same map key as its data.
        QCOMPARE(entries(w->mapChooser()), (QStringList{"Alpha", "Bravo"}));
        QCOMPARE(w->mapChooser()->currentIndex(), 0);
        QCOMPARE(w->mapChooser()->currentData().toLongLong(), map);
        // The map stays shown, its hotspots and the editor's list unchanged.
        QVERIFY(w->picture()->isVisible());
        QCOMPARE(HotspotCount, 2);
        QCOMPARE(w->label(1)->text(), QString("South"));
        QCOMPARE(entries(list("Combo1")), (QStringList{"--ALL--", "North", "South"}));
    }

    void emptyMapNameChangesNothing_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled") << true;
        QTest::newRow("cleared") << false;
    }

    void emptyMapNameChangesNothing()
    {
        QFETCH(bool, cancelled);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        frmMain *w = openEditor(f);
        ModalBoxes boxes;
        // Cancel and an empty answer both leave the name and the chooser as they were.
        if (cancelled)
            boxes.cancel();
        else
            boxes.type("");
        click("cmdEditMapName");
        QCOMPARE(boxes.texts(), QStringList{MapPrompt});
        QCOMPARE(DB.first("SELECT MapName FROM tblMap WHERE [Index] = ?", {map}).value("MapName").toString(),
                 QString("Home"));
        QCOMPARE(entries(w->mapChooser()), QStringList{"Home"});
        QCOMPARE(w->mapChooser()->currentIndex(), 0);
    }

    void apostropheMapNameIsStoredAndFoundAgain()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        frmMain *w = openEditor(f);
        ModalBoxes boxes;
        // The first edit stores the name with the apostrophe; the second is offered that name, and
        // the same name typed again is refused as used, then OK and Cancel close it.
        boxes.type("Farmer's Field").type("Farmer's Field").press(QMessageBox::Ok).cancel();
        click("cmdEditMapName");
        QCOMPARE(DB.first("SELECT MapName FROM tblMap WHERE [Index] = ?", {map}).value("MapName").toString(),
                 QString("Farmer's Field"));
        QCOMPARE(w->mapChooser()->currentText(), QString("Farmer's Field"));

        click("cmdEditMapName");
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts(), (QStringList{MapPrompt, MapPrompt, MapNameUsed, MapPrompt}));
        // The second prompt offers the stored name read back from the table, apostrophe and all.
        QCOMPARE(boxes.defaults(), (QStringList{"Home", "Farmer's Field", "Farmer's Field"}));
    }

    void noMapChosenEditsNoName()
    {
        MainWindowFixture f;
        f.addMap("Home");
        frmMain *w = openEditor(f);
        {
            // Cleared without signals, so the main window does not react and only the chooser's
            // choice is gone.
            const QSignalBlocker quiet(w->mapChooser());
            w->mapChooser()->setCurrentIndex(-1);
        }
        ModalBoxes boxes;
        click("cmdEditMapName");
        // With no map chosen the window does not even prompt.
        QCOMPARE(boxes.texts(), QStringList());
    }

    // ----- closing -----

    void closingOnlyHides_data()
    {
        QTest::addColumn<bool>("showBorders");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("borders on, Close button") << true << false;
        QTest::newRow("borders off, Close button") << false << false;
        QTest::newRow("borders off, close box") << false << true;
    }

    void closingOnlyHides()
    {
        QFETCH(bool, showBorders);
        QFETCH(bool, closeBox);
        MainWindowFixture f;
        // Set before the main window opens, so the border setting is read from the start.
        DB.execute("UPDATE tblRegistry SET [Value] = ? WHERE [Key] = 'ShowBoxes'", {showBorders ? "True" : "False"});
        const qint64 map = f.addMap("Home");
        addRow(f, map, {"North", "South"});
        frmMain *w = openEditor(f);
        // While the editor is open, frames show whether borders are on or not.
        QVERIFY(w->frame(0)->isVisible());
        QCOMPARE(CurrentAction, QString("EditHotspots"));
        ToolWindow *window = editor();
        choose("Combo1", "South");
        ModalBoxes boxes;
        // A name left waiting, which closing must clear.
        boxes.type("West");
        click("cmdAdd");
        QCOMPARE(NewPastureName, QString("West"));

        // The window manager's close box and the window's own Close button must end the editing in
        // the same way.
        if (closeBox)
            window->close();
        else
            click("cmdCancel");
        QApplication::processEvents();
        QVERIFY(!window->isVisible());
        // Closing only hides: the same window object is found again.
        QCOMPARE(editor(), window);
        QCOMPARE(NewPastureName, QString());
        // The main window leaves edit mode and its button is no longer held down.
        QCOMPARE(CurrentAction, QString("NONE"));
        QVERIFY(!f.button("EditHotspots")->isChecked());
        for (int i = 0; i < 2; ++i) {
            // Frames stay only when borders are on; labels always show.
            QCOMPARE(w->frame(i)->isVisible(), showBorders);
            QVERIFY(w->label(i)->isVisible());
        }
        // It keeps its list and fields for the next opening.
        QCOMPARE(entries(list("Combo1")), (QStringList{"--ALL--", "North", "South"}));
        QCOMPARE(list("Combo1")->currentText(), QString("South"));
        QCOMPARE(nameBox()->text(), QString("South"));

        // Opening again shows the same window with its frames back and its last choice kept.
        f.press("EditHotspots");
        QCOMPARE(editor(), window);
        QVERIFY(window->isVisible());
        QVERIFY(w->frame(1)->isVisible());
        QCOMPARE(list("Combo1")->currentText(), QString("South"));
    }
};

VERDANTA_TEST(EditWindow)
#include "tst_edit_window.moc"
