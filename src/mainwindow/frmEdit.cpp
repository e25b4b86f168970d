/*
 * The Edit Map tool window, opened by the EditHotspots button and only hidden when closed. Combo1
 * lists the current map's pastures sorted by name, each entry carrying its BoxIndex. An entry
 * equal to AllPastures stands for every pasture on the map. Choosing an entry copies that
 * pasture's label name, colour and font size into the fields. Save writes tblPasture and then
 * brings the main window's frame, label and HotspotData row into line. Delete removes the row,
 * closes the gap in BoxIndex numbering and reloads the map. The add and rename buttons prompt for
 * names that are checked against the database.
 */
#include "mainwindow/frmEdit.h"
#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"

#include "startup/Globals.h"
#include "platform/ChoiceOnly.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"
#include "platform/WholeCharacters.h"
#include "platform/WindowGeometry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

// Pasture names are limited to ten characters, both in Text1 and when a new name is entered.
constexpr int MaxPastureName = 10;
constexpr int MaxMapName = 25;
const QString AllPastures = QStringLiteral("--ALL--");

// Each colour name carries the value stored in BoxColor. Combo1_Click finds a label's colour among
// these with findData.
const QList<QPair<QString, qint64>> Colors = {
    {"Red", 255}, {"Yellow", 65535}, {"Green", 65280}, {"Blue", 16776960}};
// Sizes are shown as text and converted with toInt when they are saved.
const QStringList FontSizes = {"8", "9", "10", "11", "12", "14", "16", "18", "20"};

const QString AddPasturePrompt =
    "Enter the name of the new pasture.  Click OK. "
    "Then draw the pasture hot spot on the map. "
    "\r\n\r\n"
    "NOTE: The hot spot does not need to be the pasture boundary. "
    "Boundaries may be drawn on the image before loading the map. "
    "If you want the hot spot to be the pasture boundary, turn on "
    "borders under options";

frmMain *mainWindow() { return frmMain::instance(); }

QLabel *fieldLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    setGeometryTwips(label, left, top, 1500, 255);
    return label;
}

} // namespace

frmEdit::frmEdit(QWidget *parent) : ToolWindow("frmEdit", "Edit Map", "EditHotspots", true, parent)
{
    cmdAdd = new QPushButton("Add Pasture", this);
    cmdAdd->setObjectName("cmdAdd");
    setGeometryTwips(cmdAdd, 120, 120, 1455, 375);

    fieldLabel(this, "Choose Pasture", 120, 660);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    setGeometryTwips(Combo1, 1680, 620, 2700, 315);

    auto *heading = new QLabel("Edit Pasture:", this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setUnderline(true);
    heading->setFont(headingFont);
    setGeometryTwips(heading, 120, 1140, 2000, 255);

    fieldLabel(this, "Edit Name", 120, 1540);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    limitToWholeCharacters(Text1, MaxPastureName);
    setGeometryTwips(Text1, 1680, 1500, 2700, 315);

    fieldLabel(this, "Color", 120, 1980);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName("Combo2");
    setGeometryTwips(Combo2, 1680, 1940, 2700, 315);

    fieldLabel(this, "Font Size", 120, 2420);
    Combo4 = new QComboBox(this);
    Combo4->setObjectName("Combo4");
    setGeometryTwips(Combo4, 1680, 2380, 2700, 315);

    cmdEditMapName = new QPushButton("Edit Map Name", this);
    cmdEditMapName->setObjectName("cmdEditMapName");
    setGeometryTwips(cmdEditMapName, 120, 3000, 1455, 375);
    cmdCancel = new QPushButton("Close", this);
    cmdCancel->setObjectName("cmdCancel");
    setGeometryTwips(cmdCancel, 1680, 3000, 855, 375);
    cmdDelete = new QPushButton("Delete", this);
    cmdDelete->setObjectName("cmdDelete");
    setGeometryTwips(cmdDelete, 2640, 3000, 855, 375);
    cmdSave = new QPushButton("Save", this);
    cmdSave->setObjectName("cmdSave");
    setGeometryTwips(cmdSave, 3600, 3000, 855, 375);

    for (QComboBox *list : {Combo1, Combo2, Combo4})
        discardTyping(list);
    for (const auto &[name, value] : Colors)
        Combo2->addItem(name, value);
    Combo4->addItems(FontSizes);

    connect(cmdAdd, &QPushButton::clicked, this, &frmEdit::cmdAdd_Click);
    // Choosing the entry already shown loads it afresh too, dropping unsaved edits.
    connect(Combo1, &QComboBox::activated, this, &frmEdit::Combo1_Click);
    // Index changes made in code reach Combo1_Click through this connection, so list edits
    // elsewhere are made under a QSignalBlocker.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmEdit::Combo1_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmEdit::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmEdit::cmdDelete_Click);
    connect(cmdEditMapName, &QPushButton::clicked, this, &frmEdit::cmdEditMapName_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    resetFields();
    clearPastureList();
}

void frmEdit::resetFields()
{
    Text1->clear();
    Combo2->setCurrentIndex(-1);
    Combo4->setCurrentIndex(-1);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(false);
}

void frmEdit::clearPastureList()
{
    // Blocking signals stops the clear from calling Combo1_Click through currentIndexChanged.
    const QSignalBlocker quiet(Combo1);
    Combo1->clear();
}

void frmEdit::addPasture(const QString &name, int boxIndex)
{
    insertSorted(Combo1, name, boxIndex);
}

void frmEdit::addDrawnPasture(const QString &name, int boxIndex)
{
    // insertSorted returns the new entry's position, which is selected and loaded into the fields
    // at once.
    const int position = insertSorted(Combo1, name, boxIndex);
    Combo1->setCurrentIndex(position);
    Combo1_Click();
}

void frmEdit::closing()
{
    if (frmMain *main = mainWindow())
        main->setFramesVisible(ShowBorders);
    NewPastureName.clear();
}

void frmEdit::cmdAdd_Click()
{
    for (;;) {
        hide();
        QCoreApplication::processEvents();
        // The window is hidden while the input box is up. The previous entry is offered again, so
        // after a rejected name the user can edit it instead of retyping it.
        NewPastureName = InputBox(this, AddPasturePrompt, "New Pasture", NewPastureName);
        show();
        QCoreApplication::processEvents();
        // An empty answer cancels and leaves NewPastureName empty.
        if (NewPastureName.isEmpty())
            return;
        if (NewPastureName.size() > MaxPastureName) {
            message("Pasture name cannot be more than ten characters long. Please try again.", QMessageBox::Ok,
                    QMessageBox::Information);
            continue;
        }
        try {
            // The check ignores case and covers every map, because the query has no MapIndex
            // condition. If Barn1 is in use on any map, BARN1 is refused.
            if (!DB.query("SELECT [Index] FROM tblPasture WHERE casefold(BoxName) = casefold(?)", {NewPastureName})
                     .isEmpty()) {
                message("That name is already in use. Please choose a different name.", QMessageBox::Ok,
                        QMessageBox::Information);
                continue;
            }
        } catch (const EngineError &e) {
            message(errorText(e, "cmdAdd_Click()"));
            // After a database error the name is dropped, just as if the prompt had been
            // cancelled.
            NewPastureName.clear();
        }
        // On success the loop ends with the checked name left in NewPastureName.
        return;
    }
}

void frmEdit::Combo1_Click()
{
    const int position = Combo1->currentIndex();
    // With no selection, or an entry whose text is empty, only the buttons are disabled. The
    // fields keep their previous contents.
    if (position < 0 || Combo1->currentText().isEmpty()) {
        cmdDelete->setEnabled(false);
        cmdSave->setEnabled(false);
        return;
    }
    if (Combo1->currentText() == AllPastures) {
        Text1->clear();
        Text1->setEnabled(false);
        Text1->setStyleSheet("background-color: palette(button);");
        // Colour and size are cleared so the user has to pick both. saveAllPastures refuses to
        // save without them.
        Combo2->setCurrentIndex(-1);
        Combo4->setCurrentIndex(-1);
        cmdDelete->setEnabled(false);
        cmdSave->setEnabled(true);
        return;
    }
    // The entry's data is the BoxIndex, which indexes the main window's labels and frames.
    const PastureLabel *label = mainWindow()->label(Combo1->currentData().toInt());
    cmdDelete->setEnabled(true);
    cmdSave->setEnabled(true);
    Text1->setEnabled(true);
    Text1->setStyleSheet("background-color: white;");
    Text1->setText(label->text());
    const int color = Combo2->findData(label->textColor());
    // If the label's colour is not in the list, the first entry is shown, and saving would then
    // write that colour.
    Combo2->setCurrentIndex(color >= 0 ? color : 0);
    // The size is rounded to a whole point before the lookup, so 10.6 becomes 11. A size that is
    // not listed falls back to 12.
    const int size = Combo4->findText(QString::number(std::lround(label->fontSize())));
    Combo4->setCurrentIndex(size >= 0 ? size : Combo4->findText("12"));
}

void frmEdit::cmdSave_Click()
{
    frmMain *main = mainWindow();
    if (main->mapChooser()->currentIndex() < 0) {
        message("Please choose a map!", QMessageBox::Ok, QMessageBox::Information);
        main->mapChooser()->setFocus();
        return;
    }
    if (Combo1->currentIndex() < 0) {
        message("Please choose a pasture!", QMessageBox::Ok, QMessageBox::Information);
        Combo1->setFocus();
        return;
    }
    // A name is required only while the field is enabled, which is never the case for AllPastures.
    if (Text1->isEnabled() && Text1->text().isEmpty()) {
        message("Please fill in a name", QMessageBox::Ok, QMessageBox::Information);
        Text1->setFocus();
        return;
    }
    try {
        const qint64 map = main->CurrentMapIndex();
        if (Combo1->currentText() == AllPastures)
            saveAllPastures(map);
        else
            saveOnePasture(Combo1->currentData().toInt(), map);
    } catch (const EngineError &e) {
        message(errorText(e, "cmdSave_Click()"));
    }
}

void frmEdit::saveOnePasture(int i, qint64 map)
{
    const QString name = Text1->text();
    // The pasture itself is excluded by map and BoxIndex. Keeping its own name, or changing only
    // its case, therefore passes.
    const Rows used = DB.query("SELECT [Index] FROM tblPasture "
                               "WHERE casefold(BoxName) = casefold(?) AND (MapIndex <> ? OR BoxIndex <> ?)",
                               {name, map, i});
    if (!used.isEmpty()) {
        message("That name is already in use. Please choose a different name.", QMessageBox::Ok,
                QMessageBox::Information);
        Text1->setFocus();
        return;
    }
    const qint64 color = Combo2->currentData().toLongLong();
    const QString size = Combo4->currentText();
    DB.execute("UPDATE tblPasture SET BoxName = ?, BoxColor = ?, BoxFontSize = ? WHERE MapIndex = ? AND BoxIndex = ?",
               {name, color, size.toInt(), map, i});

    frmMain *main = mainWindow();
    main->frame(i)->setBorderColor(color);
    PastureLabel *label = main->label(i);
    label->setTextColor(color);
    label->setFontSize(size.toDouble());
    label->setCaption(name);
    QCoreApplication::processEvents();
    main->centreLabel(i);

    // HotspotData is kept in step with the table and holds each value as text.
    HotspotData[i][BoxNameCol] = name;
    HotspotData[i][BoxColorCol] = QString::number(color);
    HotspotData[i][BoxFontSizeCol] = size;

    {
        // Removing the old entry under a blocker keeps Combo1_Click from loading a neighbouring
        // pasture in between.
        const QSignalBlocker quiet(Combo1);
        Combo1->removeItem(Combo1->currentIndex());
    }
    // The entry is reinserted at its new sorted place and reselected. It is then reloaded from the
    // label that was just updated.
    Combo1->setCurrentIndex(insertSorted(Combo1, name, i));
    Combo1_Click();
}

void frmEdit::saveAllPastures(qint64 map)
{
    if (Combo2->currentIndex() < 0) {
        message("Please choose a color!", QMessageBox::Ok, QMessageBox::Warning);
        Combo2->setFocus();
        return;
    }
    if (Combo4->currentIndex() < 0) {
        message("Please choose a font size!", QMessageBox::Ok, QMessageBox::Warning);
        Combo4->setFocus();
        return;
    }
    const qint64 color = Combo2->currentData().toLongLong();
    const QString size = Combo4->currentText();
    // One update covers every row of the map, including rows whose labels are hidden.
    DB.execute("UPDATE tblPasture SET BoxColor = ?, BoxFontSize = ? WHERE MapIndex = ?", {color, size.toInt(), map});
    frmMain *main = mainWindow();
    for (int i = 0; i < MaxHotspots; ++i) {
        PastureLabel *label = main->label(i);
        // Hidden labels are slots with no pasture and are left untouched.
        if (label->isHidden())
            continue;
        main->frame(i)->setBorderColor(color);
        label->setTextColor(color);
        label->setFontSize(size.toDouble());
        main->centreLabel(i);
        HotspotData[i][BoxColorCol] = QString::number(color);
        HotspotData[i][BoxFontSizeCol] = size;
    }
}

void frmEdit::cmdDelete_Click()
{
    if (Combo1->currentText() == AllPastures)
        return;
    Busy = true;
    setScreenPointer(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // This restores the arrow pointer and clears Busy on the exits that come after the
    // confirmation.
    auto finish = [] {
        setScreenPointer(Qt::ArrowCursor);
        Busy = false;
    };
    if (Combo1->currentIndex() < 0) {
        setScreenPointer(Qt::ArrowCursor);
        message("Please choose a pasture before trying to delete.", QMessageBox::Ok, QMessageBox::Information);
        Combo1->setFocus();
        Busy = false;
        return;
    }
    // Any answer other than Yes cancels the deletion.
    if (message("Are you sure you want to delete pasture " + Combo1->currentText() + "?",
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes) {
        finish();
        return;
    }
    frmMain *main = mainWindow();
    const int i = Combo1->currentData().toInt();
    try {
        const qint64 map = main->CurrentMapIndex();
        // The deletion and the renumbering stand or fall together, written in
        // one go: other windows and programs write meanwhile only while no
        // transaction of ours is open, so the pauses come after it.
        {
            Transaction deletion(DB);
            DB.execute("DELETE FROM tblPasture WHERE MapIndex = ? AND BoxIndex = ?", {map, i});
            // Rows above the deleted one move down by one in ascending order, so each new number
            // is already free. Deleting 2 from slots 0 to 4 turns 3 into 2, then 4 into 3.
            for (const Row &row : DB.query("SELECT [Index], BoxIndex FROM tblPasture WHERE MapIndex = ? "
                                           "AND BoxIndex > ? ORDER BY BoxIndex",
                                           {map, i})) {
                DB.execute("UPDATE tblPasture SET BoxIndex = ? WHERE [Index] = ?",
                           {row.value("BoxIndex").toInt() - 1, row.value("Index")});
            }
            deletion.commit();
        }
        QCoreApplication::processEvents();
        QThread::msleep(500);
    } catch (const EngineError &e) {
        finish();
        message(errorText(e, "cmdDelete_Click()"));
        return;
    }
    QThread::msleep(500);
    {
        const QSignalBlocker quiet(Combo1);
        Combo1->removeItem(Combo1->currentIndex());
    }
    // The slot's frame and label are hidden before ChangeMap is called.
    main->frame(i)->hide();
    main->label(i)->hide();
    main->ChangeMap();
    setScreenPointer(Qt::ArrowCursor);
    QCoreApplication::processEvents();
    Busy = false;
}

void frmEdit::cmdEditMapName_Click()
{
    frmMain *main = mainWindow();
    QComboBox *chooser = main->mapChooser();
    // Without a chosen map there is nothing to rename.
    if (chooser->currentIndex() < 0)
        return;
    const qint64 map = main->CurrentMapIndex();
    const QString present = chooser->currentText();
    for (;;) {
        // Each retry offers the map's present name again, not the rejected one.
        const QString name = InputBox(this, "Enter a new map name.", "Enter Map Name", present);
        if (name.isEmpty())
            return;
        if (name.size() > MaxMapName) {
            message("Map Name cannot be greater than 25 characters. Please input a different name.", QMessageBox::Ok,
                    QMessageBox::Warning);
            continue;
        }
        try {
            // The check ignores case and does not exclude this map, so entering the present name
            // again is reported as already used.
            if (!DB.query("SELECT [Index] FROM tblMap WHERE casefold(MapName) = casefold(?)", {name}).isEmpty()) {
                message("That name is already used. Please input a different name.", QMessageBox::Ok,
                        QMessageBox::Information);
                continue;
            }
            DB.execute("UPDATE tblMap SET MapName = ? WHERE [Index] = ?", {name, map});
        } catch (const EngineError &e) {
            message(errorText(e, "cmdEditMapName_Click()"));
            return;
        }
        {
            const QSignalBlocker quiet(chooser);
            // The old entry is removed under a blocker, so the chooser emits no signals while the
            // entry is replaced. The position that addMapEntry returns is then chosen.
            chooser->removeItem(chooser->currentIndex());
        }
        main->chooseMap(main->addMapEntry(name, map));
        return;
    }
}
