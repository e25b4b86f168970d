/*
 * Checks that the animal-type list of the add window and the object list of the activities window
 * take only their own entries. A name pasted through the right-click menu, or set through the
 * accessibility interface, must neither replace the picked entry nor reach the stored batch or
 * activity. Each test builds a two-pasture farm, adds Trough and Gate to North where the object
 * list needs them, presses the window's action and clicks the first pasture before it reads the
 * list. The batch test accepts whatever the list shows after the paste and compares it with the
 * stored type.
 */
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Pastes the clipboard's text over the list by its right-click menu, where the
// menu offers Paste; gives whether it did.
bool pasteByMenu(QComboBox *list)
{
    // The event goes to the list's line edit, not to the list, because the edit holds the text
    // that the menu's entries act on.
    QLineEdit *text = list->lineEdit();
    // The event the window system sends for a right-click on the text.
    const QPoint at = text->rect().center();
    // The reason is Mouse, and the local and global positions both point at the centre of the
    // text, as a real right-click would give them.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, text->mapToGlobal(at));
    QApplication::sendEvent(text, &rightClick);
    // The menu the edit opened is looked up as the active popup. Without one, qFatal stops the
    // whole test run at once.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        qFatal("the list showed no right-click menu");
    // The menu of a text that cannot be changed has no Paste entry at all.
    QAction *paste = nullptr;
    // If more than one entry's text starts with &Paste, the last one wins. The ampersand is the
    // mnemonic mark in the action's text.
    for (QAction *entry : menu->actions())
        if (entry->text().startsWith("&Paste"))
            paste = entry;
    // An entry that is present but hidden or disabled also counts as not offered, so the caller
    // gets false in every such case.
    const bool offered = paste && paste->isVisible() && paste->isEnabled();
    // The click lands at the centre of the entry's geometry, as a user's would. Otherwise the menu
    // is closed, so no popup is left open for the next step.
    if (offered)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    else
        menu->close();
    return offered;
}

// Two objects, Trough and Gate, for the activities window's list.
void addObjects(qint64 pasture)
{
    // Both rows go to the given pasture with the same type, location and entry date; only the name
    // differs.
    for (const char *name : {"Trough", "Gate"})
        DB.insert("tblObject", {"PastureIndex", "ObjectType", "Name", "Location", "DateIn"},
                  {pasture, "Water", name, "corner", "2026-01-01 00:00:00"});
}

} // namespace

class PickOnlyLists : public QObject
{
    Q_OBJECT
private slots:
    // Each row names the button to press, the window it opens, the list in that window, the entry
    // picked first and the text put on the clipboard.
    void aPastedNameIsNotTaken_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("pasted");
        QTest::newRow("animal type of the add window")
            << "Add" << "frmAddAnimals" << "cboAnimalType" << "Cow" << "Calf";
        QTest::newRow("object of the activities window")
            << "Objects Activities" << "frmObject_Act" << "cboObject" << "Trough" << "Gate";
    }

    void aPastedNameIsNotTaken()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QString, picked);
        QFETCH(QString, pasted);
        TwoPastures p;
        addObjects(p.north);
        p.f.press(action);
        p.click(0);
        auto *box = p.window(window)->findChild<QComboBox *>(list);
        QVERIFY(usable(box));
        pickEntry(box, picked);
        // The clipboard is filled only after the pick, so the paste would replace the picked text
        // if the menu offered it.
        QGuiApplication::clipboard()->setText(pasted);
        QVERIFY(!pasteByMenu(box));
        // Both the shown text and the text of the current item must still be the picked entry, so
        // the edit and the list's index agree.
        QCOMPARE(box->currentText(), picked);
        QCOMPARE(box->itemText(box->currentIndex()), picked);
    }

    // Unlike the test above, this one does not check the paste's result. Whatever the list shows
    // afterwards is taken as given, and the one stored batch must carry that type's name.
    void theBatchIsOfTheTypeShown()
    {
        TwoPastures p;
        p.f.press("Add");
        p.click(0);
        ToolWindow *w = p.window("frmAddAnimals");
        auto *types = w->findChild<QComboBox *>("cboAnimalType");
        pickEntry(types, "Cow");
        QGuiApplication::clipboard()->setText("Calf");
        pasteByMenu(types);
        const QString shown = types->currentText();
        // A count of 4 lets the add succeed. The Ok is queued before the click because the success
        // box is modal.
        QTest::keyClicks(w->findChild<QLineEdit *>("txtCount"), "4");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        QTest::mouseClick(w->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{"Animals Added Successfully!"});
        // Joining each movement to its type reads back the stored batch's type name; exactly one
        // batch may exist.
        const Rows batches = DB.query("SELECT t.Name FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = "
                                      "m.AnimalTypeIndex");
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches[0].value("Name").toString(), shown);
    }

    // A screen reader or voice control can set the text of the list's text
    // box through the accessibility interface, which neither keys nor the
    // clipboard pass through.
    void aNameSetByAnAssistiveToolIsNotStored_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("stored");
        // Three edit kinds are crossed with two names for each list, so 3 x 4 gives twelve rows.
        // Gate is added by addObjects; Shed is not.
        const QList<std::pair<const char *, AssistiveEdit>> edits = {{"value set", AssistiveEdit::SetValue},
                                                                     {"text replaced", AssistiveEdit::ReplaceText},
                                                                     {"text inserted", AssistiveEdit::InsertText}};
        for (const auto &[edit, how] : edits) {
            // Each row also carries the text box to fill and the text that lets the add succeed,
            // the expected success message, and the query that reads the stored name back.
            for (const char *set : {"Calf", "Horse"})
                QTest::addRow("animal type, %s: %s", edit, set)
                    << "Add" << "frmAddAnimals" << "cboAnimalType" << "Cow" << set << int(how) << "txtCount" << "4"
                    << "Animals Added Successfully!"
                    << "SELECT t.Name FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex";
            for (const char *set : {"Gate", "Shed"})
                QTest::addRow("object, %s: %s", edit, set)
                    << "Objects Activities" << "frmObject_Act" << "cboObject" << "Trough" << set << int(how)
                    << "txtNotes" << "Cleaned" << "Activity Added!"
                    << "SELECT o.Name FROM tblObject_Activities a JOIN tblObject o ON o.[Index] = a.ObjectIndex";
        }
    }

    void aNameSetByAnAssistiveToolIsNotStored()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QString, picked);
        QFETCH(QString, set);
        QFETCH(int, how);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, success);
        QFETCH(QString, stored);
        TwoPastures p;
        addObjects(p.north);
        p.f.press(action);
        p.click(0);
        ToolWindow *w = p.window(window);
        auto *names = w->findChild<QComboBox *>(list);
        QVERIFY(usable(names));
        pickEntry(names, picked);
        // The edit kind travels through the row as an int and is cast back. editAccessibly must
        // report the edit as applied, yet the list still shows the picked name.
        QVERIFY(editAccessibly(names->lineEdit(), AssistiveEdit(how), set));
        QCOMPARE(names->currentText(), picked);

        // The count or notes box gets its text, so the add has all it needs apart from the list.
        typeText(w->findChild<QWidget *>(box), typed);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // clickControl reports whether the button could be clicked. It must be clickable, and
        // exactly the row's success message follows.
        QVERIFY(clickControl(w->findChild<QPushButton *>("cmdAdd")));
        QCOMPARE(boxes.texts(), QStringList{success});
        const Rows rows = DB.query(stored);
        QCOMPARE(rows.size(), 1);
        // The single stored row names the picked entry, not the name set through the accessibility
        // interface.
        QCOMPARE(rows[0].value("Name").toString(), picked);
    }
};

VERDANTA_TEST(PickOnlyLists)
#include "tst_pick_only_lists.moc"
