#pragma once

#include "TestFolder.h"

#include <QPoint>
#include <QString>

class frmMain;
class QAction;

// A program folder with maps in it, and the main window opened on it.
class MainWindowFixture : public TestFolder
{
public:
    explicit MainWindowFixture(const QString &under = QString());
    ~MainWindowFixture();

    // A map row with a picture of that many pixels; gives its key.
    qint64 addMap(const QString &name, int widthPx = 600, int heightPx = 400);
    // A hotspot row; coordinates in twips relative to the picture.
    qint64 addHotspot(qint64 map, int boxIndex, const QString &name, int x1, int y1, int x2, int y2,
                      qint64 color = 65535, int fontSize = 12);

    // Loads and shows the main window; gives it.
    frmMain *open();
    frmMain *window() const { return m_window; }
    // Closes the main window as the farmer would, and forgets it.
    void close();

    // Chooses the map at that list position from the open chooser, as the farmer does.
    void chooseMap(int position) const;

    QAction *button(const QString &key) const;
    void press(const QString &key) const;
    // A point of the picture, from twips relative to its top-left corner.
    static QPoint pictureAt(int xTwips, int yTwips);

private:
    frmMain *m_window = nullptr;
};
