/*
 * Fills a test program folder's database with map and hotspot rows, then loads and shows the main
 * window on it and drives its toolbar and map chooser. The constructor resets settings and program
 * globals so each fixture starts alike, and the destructor closes any window still open. open must
 * come before button, press and chooseMap, which use the window without checking it.
 */
#include "MainWindowFixture.h"

#include "windowkit/SharedState.h"
#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "platform/Twips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QToolBar>

MainWindowFixture::MainWindowFixture(const QString &under) : TestFolder(true, under)
{
    // Settings and the globals AppMode and NewPastureName are reset, so values left by an earlier
    // test do not carry over.
    clearSettings();
    AppMode = QStringLiteral("Independent");
    NewPastureName.clear();
    // This registry row turns the ShowBoxes setting on before the window loads.
    DB.execute("INSERT INTO tblRegistry ([Section], [Key], [Value]) VALUES ('Setting', 'ShowBoxes', 'True')");
}

MainWindowFixture::~MainWindowFixture()
{
    close();
}

qint64 MainWindowFixture::addMap(const QString &name, int widthPx, int heightPx)
{
    // The row is inserted with a placeholder image first because the file name is built from its
    // key: key 3 gives maps/Map3.jpg, which then replaces the placeholder.
    const qint64 key = DB.insert("tblMap", {"MapName", "Image"}, {name, "pending"});
    const QString picture = "Map" + QString::number(key) + ".jpg";
    makePicture("maps/" + picture, widthPx, heightPx);
    DB.execute("UPDATE tblMap SET [Image] = ? WHERE [Index] = ?", {picture, key});
    return key;
}

qint64 MainWindowFixture::addHotspot(qint64 map, int boxIndex, const QString &name, int x1, int y1, int x2, int y2,
                                     qint64 color, int fontSize)
{
    return DB.insert("tblPasture", {"MapIndex", "BoxIndex", "BoxName", "BoxColor", "BoxFontSize", "X1", "Y1", "X2", "Y2"},
                     {map, boxIndex, name, color, fontSize, x1, y1, x2, y2});
}

frmMain *MainWindowFixture::open()
{
    m_window = frmMain::load();
    if (m_window) {
        m_window->show();
        QApplication::processEvents();
    }
    return m_window;
}

void MainWindowFixture::close()
{
    if (!m_window)
        return;
    // With delete-on-close off, closing does not schedule a deletion of its own, so the delete
    // below is the only one.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->close();
    delete m_window;
    m_window = nullptr;
    // Events posted while the window closed run now, before the next test step.
    QApplication::processEvents();
}

QAction *MainWindowFixture::button(const QString &key) const
{
    // key is the object name of an action on the toolbar named Toolbar1.
    return m_window->findChild<QToolBar *>("Toolbar1")->findChild<QAction *>(key);
}

void MainWindowFixture::press(const QString &key) const
{
    button(key)->trigger();
    // Events the action posted run before press returns.
    QApplication::processEvents();
}

QPoint MainWindowFixture::pictureAt(int xTwips, int yTwips)
{
    // Each axis is converted separately with Twips::toPx.
    return {Twips::toPx(xTwips), Twips::toPx(yTwips)};
}

void MainWindowFixture::chooseMap(int position) const
{
    QComboBox *chooser = m_window->mapChooser();
    chooser->showPopup();
    QAbstractItemView *list = chooser->view();
    // Making the entry current in the popup list and pressing Return picks it, as the keyboard
    // would.
    list->setCurrentIndex(list->model()->index(position, 0));
    QTest::keyClick(list, Qt::Key_Return);
}
