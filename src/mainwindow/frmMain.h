#pragma once

#include "platform/FtpClient.h"
#include "windowkit/SharedState.h"
#include "windowkit/ToolWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class HotspotFrame;
class MapPicture;
class PastureLabel;
class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QTimer;
class QToolBar;
class ToolWindow;
class frmEdit;
class ProgressDisplay;
class ZipProcedures;
class EngineError;

// The file of a map picture in the maps folder below the program folder.
// Throws EngineError 52 for a name that is no plain file name.
QString mapsFolderPath(const QString &file);

// The program's one main window: the button bar, the map chooser, the map
// picture with its hotspot frames and pasture labels, and the menus.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Creates the main window and runs its load step; gives nullptr when the
    // program is to end (another copy is running, or the load failed).
    static frmMain *load();
    static frmMain *instance();

    // The designed outer size, which the window keeps for a small picture.
    static constexpr int DesignWidth = 7755;
    static constexpr int DesignHeight = 4000;
    ~frmMain() override;

    // The map on screen: the item data of the chosen chooser entry.
    qint64 CurrentMapIndex() const;
    void ChangeMap();
    void HideForms();
    void ReturnFocus();
    bool CheckRectIntersect(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) const;
    // The pasture key of a hotspot of the map on screen.
    QString GetPastureIndex(int boxIndex);
    // The pasture clicked while moving animals: the source or the target.
    void ChoosePastureMovements(int index);
    // The pasture clicked while removing animals.
    void ChoosePastureRemove(int boxIndex);
    // Fills the open summary window with the pasture of that hotspot.
    void ChoosePastureSummary(int index);

    // Frames 0 to HotspotCount - 1 shown or hidden.
    void setFramesVisible(bool visible);
    void releaseButton(const QString &key);
    // The tool window of that name, when it exists.
    ToolWindow *toolWindow(const QString &name) const;
    // The map editing window, made hidden the first time it is needed.
    frmEdit *editWindow();

    HotspotFrame *frame(int boxIndex) const { return Shape1[boxIndex]; }
    PastureLabel *label(int boxIndex) const { return lbl1[boxIndex]; }
    MapPicture *picture() const { return Image1; }
    QComboBox *mapChooser() const { return Combo3; }

    // The zip component and the transfer progress display of this window.
    ZipProcedures *zipComponent() const { return m_zip.get(); }
    ProgressDisplay *progressDisplay() const { return m_progress.get(); }
    // How long the backup, restore and update wait for a dead or stalled
    // server; the standard limits unless set.
    void setTransferLimits(const FtpClient::Limits &limits) { m_transferLimits = limits; }

    // The holder of the transfer hold: holds back (true) or gives back (false)
    // the menus, the button bar, the map and the other windows, so nothing
    // starts another transfer or changes the records while a file moves.
    void setTransferring(bool underWay);

    // Centres a label on its frame.
    void centreLabel(int boxIndex);

    // Adds a map to the sorted chooser; gives the entry's list position.
    int addMapEntry(const QString &name, qint64 key);
    // Chooses the chooser entry at that position, which shows its map.
    void chooseMap(int position);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    frmMain();
    bool Form_Load();
    void runLoadSteps();
    void createControls();
    void createMenus();
    void createButtonBar();
    void hideMap();
    void showHotspot(int boxIndex, const class Row &row);
    void fitToPicture();
    void chooseMapAt(int position);
    void fillMapChooser();
    void showMapsOfDatabase();

    void Toolbar1_ButtonClick(QAction *button);
    // Gives false when the window could not be made; the farmer was told why.
    bool openToolWindow(const QString &name);
    // The tool window of that name, made (hidden) when it does not exist.
    ToolWindow *toolWindowMade(const QString &name);
    ToolWindow *createToolWindow(const QString &name);
    QString toolWindowFor(const QString &key) const;

    void mnuNewMap_Click();
    void mnuDeleteMap_Click();
    bool copyChosenPicture(const QString &chosen, QString &target);
    void askMapName(const QString &pictureName);
    void mnuSettings_Click();
    template <typename List>
    void openSetupList();
    void mnuAbout_Click();

    void lbl1_Click(int index);
    void Image1_MouseDown(int button, QPointF at);
    void Image1_MouseMove(QPointF at);
    void Image1_MouseUp(int button, QPointF at);
    void lbl1_MouseMove(int index, QPointF at);
    void dispatchPastureClick(int index);
    PastureKeyLookup keyOf(int boxIndex);
    int hitHotspot(QPointF windowTwips) const;
    // Highlights the hotspot under the point; gives whether there is one.
    bool hover(QPointF windowTwips);
    // Gives the pointer shape to put back when the click ends; each click,
    // nested ones too, keeps its own.
    Qt::CursorShape beginClick();
    // With no action chosen a click asks for one and ends there.
    void askForAnAction(Qt::CursorShape saved);
    void endClick(Qt::CursorShape saved);
    void clickFailed(const EngineError &error, const QString &where);

    void startDrawing(int button, QPointF at);
    void stretchBand(QPointF at);
    void endDrawing(int button, QPointF at);
    void storeNewHotspot(int n);

    QList<QPointer<QWidget>> m_heldWhileTransferring;
    bool m_closeWhenStopped = false;

    QWidget *client = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *Combo3 = nullptr;
    QLabel *Label1 = nullptr;
    MapPicture *Image1 = nullptr;
    std::array<HotspotFrame *, MaxHotspots> Shape1{};
    std::array<PastureLabel *, MaxHotspots> lbl1{};
    HotspotFrame *Shape2 = nullptr;
    QTimer *Timer1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *lblUpdate = nullptr;
    QAction *mnuAbout = nullptr;

    QHash<QString, QPointer<ToolWindow>> m_toolWindows;
    std::unique_ptr<ZipProcedures> m_zip;
    std::unique_ptr<ProgressDisplay> m_progress;
    FtpClient::Limits m_transferLimits;

    bool DrawingHotspot = false;
    int DrawStartX = 0;
    int DrawStartY = 0;
};
