/*
 * Drives the main window's New Map and Delete Map menu actions. Each test checks what they leave
 * in tblMap, tblPasture and tblMovement, in the maps folder and in the map chooser. ModalBoxes is
 * given its answers, file choices and typed names in the order the dialogs appear, before an
 * action is triggered; afterwards it reports the texts shown and whether every answer was used.
 * Helpers build test pictures, including a JPEG with an orientation segment spliced in, and the
 * fixture's file() resolves paths inside the test's program folder. Some tests snapshot every file
 * around that folder before an action and compare afterwards. This shows that a refused picture
 * name creates, removes or changes no file, apart from one excluded file's contents.
 */
#include "ClaimedPicture.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmEdit.h"
#include "mainwindow/frmMain.h"
#include "startup/Globals.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QTest>
#include <QTransform>

namespace {
void newMap(frmMain *w)
{
    // Found by object name and triggered as the menu item would be.
    w->findChild<QAction *>("mnuNewMap")->trigger();
}

void deleteMap(frmMain *w)
{
    w->findChild<QAction *>("mnuDeleteMap")->trigger();
}

QStringList mapPictures(const MainWindowFixture &f)
{
    // File names only, sorted by name, so comparisons do not depend on directory order.
    return QDir(f.file("maps")).entryList(QDir::Files, QDir::Name);
}

// A photo taken with the camera held as its EXIF orientation (1, 3, 6 or 8)
// says, upright 900 x 600 pixels with a red corner at its top left: its
// pixels are stored turned the other way, and the mark turns them back.
QString turnedPhoto(const MainWindowFixture &f, int exifOrientation)
{
    // The upright image as a viewer should finally show it, with a 100 x 100 red square at the top
    // left.
    QImage upright(900, 600, QImage::Format_RGB32);
    upright.fill(Qt::white);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            upright.setPixelColor(x, y, Qt::red);
    // The clockwise turn, in degrees, that each orientation value asks a viewer to apply.
    const QHash<int, int> clockwise = {{1, 0}, {3, 180}, {6, 90}, {8, 270}};
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    // The stored pixels are turned the opposite way, so applying the mark restores the upright
    // image. A failed save returns an empty path, which the test checks.
    if (!upright.transformed(QTransform().rotate(-clockwise.value(exifOrientation))).save(&jpeg, "JPG", 95))
        return {};
    // An APP1 segment after the start of the image: the TIFF header (little
    // endian), one directory entry, Orientation (0x0112), a SHORT.
    QByteArray exif = QByteArray::fromHex("ffe10022457869660000" "49492a0008000000" "0100" "120103000100000000000000"
                                          "00000000");
    // Writes the requested orientation number into one byte of the fixed segment.
    exif[28] = char(exifOrientation);
    const QString path = f.file("photos/phone.jpg");
    QDir().mkpath(f.file("photos"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Spliced in after the first two bytes, the JPEG start-of-image marker, so the segment
    // directly follows it.
    file.write(jpeg.data().left(2) + exif + jpeg.data().mid(2));
    return path;
}

// Loose thresholds allow for JPEG colour loss.
bool isRed(const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// A drag on the map picture, in twips relative to it.
void drawHotspot(frmMain *w, QPoint from, QPoint to)
{
    // The same press, move and release used by the drawing tests.
    QTest::mousePress(w->picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(from.x(), from.y()));
    QTest::mouseMove(w->picture(), MainWindowFixture::pictureAt(to.x(), to.y()));
    QTest::mouseRelease(w->picture(), Qt::LeftButton, {}, MainWindowFixture::pictureAt(to.x(), to.y()));
}

// New Map's boxes after its first question when the chosen picture cannot be
// a map: the refusal, between the file dialog and the file dialog again.
const QStringList PictureRefused{
    "Choose picture to use as a map",
    "The picture you have chosen is an invalid format or is corrupt. Please choose a different picture.",
    "Choose picture to use as a map"};
}

class NewAndDeleteMap : public QObject
{
    Q_OBJECT
private slots:
    void newMapIsStoredAndShown()
    {
        MainWindowFixture f;
        const QString photo = f.makePicture("photos/farm.jpg", 600, 200);
        frmMain *w = f.open();
        ModalBoxes boxes;
        // No to the opening question, then the file choice, then the name, in the order the boxes
        // appear.
        boxes.press(QMessageBox::No).chooseFile(photo).type("Home Farm");
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts(), (QStringList{"Do you want to go to TerraServer to find an ariel photo?",
                                             "Choose picture to use as a map", "Enter a name for this map."}));
        const Row row = DB.first("SELECT * FROM tblMap");
        QCOMPARE(row.value("MapName").toString(), QString("Home Farm"));
        // The picture is copied into the maps folder under a name built from the new key, here 1.
        QCOMPARE(row.value("Image").toString(), QString("Map1.jpg"));
        QVERIFY(QFile::exists(f.file("maps/Map1.jpg")));
        QCOMPARE(w->mapChooser()->currentText(), QString("Home Farm"));
        // The chooser's item data is the map's key.
        QCOMPARE(w->mapChooser()->currentData().toLongLong(), row.value("Index").toLongLong());
        QVERIFY(w->picture()->isVisible());
        QCOMPARE(w->picture()->size(), QSize(600, 200));
    }

    // A phone photo with its orientation mark (EXIF 1, 3, 6, 8) becomes a map
    // as photo viewers show it; a pasture drawn on it stands on the same
    // part of the photo after a restart.
    void aTurnedPhotoBecomesAnUprightMap_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("transformation");
        QTest::newRow("1, as taken") << 1 << int(QImageIOHandler::TransformationNone);
        QTest::newRow("3, upside down") << 3 << int(QImageIOHandler::TransformationRotate180);
        QTest::newRow("6, turned right") << 6 << int(QImageIOHandler::TransformationRotate90);
        QTest::newRow("8, turned left") << 8 << int(QImageIOHandler::TransformationRotate270);
    }

    void aTurnedPhotoBecomesAnUprightMap()
    {
        QFETCH(int, orientation);
        QFETCH(int, transformation);
        MainWindowFixture f;
        const QString photo = turnedPhoto(f, orientation);
        QVERIFY(!photo.isEmpty());
        // Confirms the built file carries the intended mark before the window itself is tested.
        QCOMPARE(int(QImageReader(photo).transformation()), transformation);
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::No).chooseFile(photo).type("Phone");
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(w->picture()->size(), QSize(900, 600));
        // Red at 40,40 and not near the opposite corner shows the picture upright.
        QVERIFY(isRed(w->picture()->grab().toImage().pixelColor(40, 40)));
        QVERIFY(!isRed(w->picture()->grab().toImage().pixelColor(860, 560)));

        f.press("EditHotspots");
        drawHotspot(w, {150, 150}, {1200, 1200});
        const Row drawn = DB.first("SELECT X1, Y1, X2, Y2 FROM tblPasture");
        // Coordinates are stored as drawn, in twips of the upright picture.
        QCOMPARE(drawn.values(), (QVariantList{150, 150, 1200, 1200}));
        const QRect frame = w->findChild<QWidget *>("Shape1(0)")->geometry();
        f.close();

        w = f.open();
        QCOMPARE(w->picture()->size(), QSize(900, 600));
        QWidget *shown = w->findChild<QWidget *>("Shape1(0)");
        QVERIFY(shown->isVisible());
        // After a restart, the frame sits exactly where it did before.
        QCOMPARE(shown->geometry(), frame);
        // 150..1200 twips is 10..80 px, so the centre at 45 px lies inside the 100 px red square.
        const QPoint middle = w->picture()->mapFrom(w, shown->geometry().center());
        QVERIFY(isRed(w->picture()->grab().toImage().pixelColor(middle)));
    }

    void pictureNumberFollowsTheGreatestKey_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("picture");
        QTest::newRow("jpg") << "photos/farm.jpg" << "Map6.jpg";
        // photo.jpeg's last four characters are jpeg, with no dot, so the picture becomes
        // Map6jpeg.
        QTest::newRow("jpeg keeps its last four characters") << "photos/photo.jpeg" << "Map6jpeg";
    }

    void pictureNumberFollowsTheGreatestKey()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, picture);
        MainWindowFixture f;
        // Keys 1, 2 and 5 leave gaps; the new picture takes the greatest key plus one, 6.
        for (int key : {1, 2, 5})
            DB.execute("INSERT INTO tblMap ([Index], MapName, [Image]) VALUES (?, ?, ?)",
                       {key, "Map " + QString::number(key), "none.jpg"});
        const QString photo = f.makePicture(chosen, 300, 200, "JPG");
        // The first map's picture is missing: the window says so at load.
        ModalBoxes boxes;
        // The first Ok answers the message about the missing none.jpg at load, before New Map
        // starts.
        boxes.press(QMessageBox::Ok).press(QMessageBox::No).chooseFile(photo).type("Sixth");
        frmMain *w = f.open();
        newMap(w);
        QCOMPARE(DB.first("SELECT [Image] FROM tblMap WHERE MapName = 'Sixth'").value("Image").toString(), picture);
        QVERIFY(QFile::exists(f.file("maps/" + picture)));
    }

    void nameLengthAndDuplicates_data()
    {
        QTest::addColumn<QString>("tooLong");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("typed");
        const QString letters(24, 'x');
        // 24 x followed by xx is 26 characters, one over the limit of 25. Except in this first
        // row, each typed name differs from the taken one only in case, so duplicates must be
        // matched regardless of case, in Polish, Cyrillic and Greek too.
        QTest::newRow("26 letters, the same name") << letters + "xx" << "Taken" << "Taken";
        // The emoji takes two UTF-16 units, and e with U+0328 is a letter plus a separate mark;
        // either way the name crosses the limit after the 24 letters.
        QTest::newRow("an emoji across the limit, ASCII capitals") << letters + "🐄" << "north" << "NORTH";
        QTest::newRow("a separate mark across the limit, Polish capitals")
            << letters + "e\u0328" << "Łąka" << "ŁĄKA";
        QTest::newRow("Cyrillic capitals") << letters + "🐄" << "Пастбище" << "ПАСТБИЩЕ";
        QTest::newRow("Greek capitals") << letters + "🐄" << "Λιβάδι" << "ΛΙΒΆΔΙ";
    }

    void nameLengthAndDuplicates()
    {
        QFETCH(QString, tooLong);
        QFETCH(QString, taken);
        QFETCH(QString, typed);
        MainWindowFixture f;
        f.addMap(taken);
        const QString photo = f.makePicture("photos/farm.jpg", 300, 200);
        frmMain *w = f.open();
        ModalBoxes boxes;
        // No, the file, the too-long name, Ok to its message, the duplicate, Ok, and then 25 y,
        // which is accepted.
        boxes.press(QMessageBox::No).chooseFile(photo).type(tooLong).press(QMessageBox::Ok)
            .type(typed).press(QMessageBox::Ok).type(QString(25, 'y'));
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts().mid(2), (QStringList{
                     "Enter a name for this map.",
                     "Map Name cannot be greater than 25 characters. Please input a different name.",
                     "Enter a name for this map.", "That name is already used. Please input a different name.",
                     "Enter a name for this map."}));
        QCOMPARE(boxes.icons(), (QList<QMessageBox::Icon>{QMessageBox::Question, QMessageBox::Warning,
                                                          QMessageBox::Information}));
        // Only the taken map and the new one are stored.
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 2);
        QCOMPARE(w->mapChooser()->count(), 2);
        QCOMPARE(w->mapChooser()->currentText(), QString(25, 'y'));
        // The database still passes SQLite's integrity check after the refusals.
        QCOMPARE(integrityCheckOf(f.databasePath()), QString("ok"));
    }

    void cancelAtTheNameKeepsTheCopiedPicture()
    {
        MainWindowFixture f;
        const QString photo = f.makePicture("photos/farm.jpg", 300, 200);
        frmMain *w = f.open();
        ModalBoxes boxes;
        // Cancel comes at the name prompt, after the picture has been chosen.
        boxes.press(QMessageBox::No).chooseFile(photo).cancel();
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
        QCOMPARE(w->mapChooser()->count(), 0);
        // The picture copied before the prompt stays on disk with no row pointing to it.
        QCOMPARE(mapPictures(f), QStringList{"Map1.jpg"});
    }

    void cancelAtTheFileDialogEndsSilently()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        ModalBoxes boxes;
        // Cancel at the file dialog: the question and the dialog are the only boxes.
        boxes.press(QMessageBox::No).cancel();
        newMap(w);
        QCOMPARE(boxes.texts().size(), 2);
        QCOMPARE(mapPictures(f), QStringList());
    }

    void pictureDialogShowsItsFilterAndTakesThePictureTypes()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        QString shown;
        QStringList patterns;
        ModalBoxes boxes;
        // Reads the filter shown and the patterns the dialog's file model applies, then rejects
        // the dialog as Cancel would.
        boxes.press(QMessageBox::No).handle([&](QWidget *dialog) {
            shown = dialog->findChild<QComboBox *>("fileTypeCombo")->currentText();
            patterns = dialog->findChild<QFileSystemModel *>()->nameFilters();
            static_cast<QDialog *>(dialog)->reject();
        });
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(shown, QString("Picture Files (*.jpg,*.gif,*.bmp)"));
        QCOMPARE(patterns, (QStringList{"*.jpg", "*.gif", "*.bmp"}));
    }

    void textFileNamedJpgAsksForAnotherPicture()
    {
        MainWindowFixture f;
        QDir().mkpath(f.file("photos"));
        QFile text(f.file("photos/notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is a text file, not a photograph\n");
        text.close();
        frmMain *w = f.open();
        ModalBoxes boxes;
        // After Ok to the refusal, the file dialog opens again and is cancelled.
        boxes.press(QMessageBox::No).chooseFile(f.file("photos/notes.jpg")).press(QMessageBox::Ok).cancel();
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts().mid(1), PictureRefused);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
    }

    void pictureClaimingHugeSizeAsksForAnotherPicture()
    {
        MainWindowFixture f;
        QDir().mkpath(f.file("photos"));
        // A header claiming 30000 x 30000 must be refused while memory rises less than 200 MiB.
        writeFile(f.file("photos/aerial.jpg"), claimingJpeg(30000, 30000));
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::No).chooseFile(f.file("photos/aerial.jpg")).press(QMessageBox::Ok).cancel();
        resetPeakMemory();
        const qint64 before = peakMemory();
        newMap(w);
        QVERIFY2(peakMemory() - before < 200 * 1024 * 1024, qPrintable(QString::number(peakMemory() - before)));
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts().mid(1), PictureRefused);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
        // The window stays open and usable after the refusal.
        QVERIFY(w->isVisible());
        QVERIFY(w->mapChooser()->isEnabled());
    }

    void deleteMapWithYesYes()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        const qint64 other = f.addMap("Other");
        f.addHotspot(other, 0, "South", 300, 300, 1500, 1200);
        // Key of the Home map's pasture, used by the movement row below.
        const qint64 pasture = DB.first("SELECT [Index] FROM tblPasture WHERE MapIndex = ?", {map}).value("Index").toLongLong();
        // A movement row for the pasture about to be deleted.
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"}, {pasture, 1, 10, "2026-05-01 08:00:00"});
        frmMain *w = f.open();
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));

        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes).press(QMessageBox::Yes);
        deleteMap(w);
        QCOMPARE(boxes.texts(), (QStringList{"Do you want to delete map: Home?", "Are you sure? This is not reversible."}));
        QCOMPARE(DB.query("SELECT * FROM tblMap WHERE [Index] = ?", {map}).size(), 0);
        QCOMPARE(DB.query("SELECT * FROM tblPasture WHERE MapIndex = ?", {map}).size(), 0);
        // The other map's hotspot is untouched.
        QCOMPARE(DB.query("SELECT * FROM tblPasture WHERE MapIndex = ?", {other}).size(), 1);
        // Movements are kept even though their pasture row is gone.
        QCOMPARE(DB.query("SELECT * FROM tblMovement").size(), 1);
        QVERIFY(!QFile::exists(f.file("maps/Map" + QString::number(map) + ".jpg")));
        QCOMPARE(w->mapChooser()->count(), 1);
        // No map is chosen afterwards, so the picture and labels are hidden.
        QCOMPARE(w->mapChooser()->currentIndex(), -1);
        QVERIFY(!w->picture()->isVisible());
        QVERIFY(!w->label(0)->isVisible());
        QCOMPARE(HotspotCount, 0);
        // Even in Summary mode, no frame from the deleted map is left showing.
        f.press("Summary");
        QVERIFY(!w->frame(0)->isVisible());
    }

    void deleteMapWithAMissingPicture()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        QFile::remove(f.file("maps/Map" + QString::number(map) + ".jpg"));
        ModalBoxes boxes;
        // Ok answers the missing-picture message at open; the two Yes answers then confirm the
        // delete.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Yes).press(QMessageBox::Yes);
        frmMain *w = f.open();
        deleteMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
        QCOMPARE(w->mapChooser()->count(), 0);
    }

    void mapThatCannotBeDeletedKeepsItsPicture()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        frmMain *w = f.open();
        // Another program holds the write lock, so the rows cannot go.
        Database other = Database::open(f.databasePath(), MainDatabaseKind);
        // BEGIN IMMEDIATE takes SQLite's write lock, so the window's deletes fail and raise an
        // error box, answered with Ok.
        other.execute("BEGIN IMMEDIATE");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes).press(QMessageBox::Yes).press(QMessageBox::Ok);
        deleteMap(w);
        // Released only after the delete attempt has finished.
        other.execute("ROLLBACK");
        QVERIFY(boxes.allAnswered());
        QVERIFY(boxes.last().endsWith("] in mnuDeleteMap_Click()."));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
        QCOMPARE(DB.query("SELECT * FROM tblPasture").size(), 1);
        // When the rows cannot be deleted, the picture file stays as well.
        QCOMPARE(mapPictures(f), QStringList{"Map" + QString::number(map) + ".jpg"});
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));
        QVERIFY(w->label(0)->isVisible());
    }

    void deleteMapEmptiesTheMapEditingWindow()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        f.addHotspot(map, 1, "South", 1500, 300, 3000, 1200);
        frmMain *w = f.open();
        f.press("EditHotspots");
        auto *pastures = w->editWindow()->findChild<QComboBox *>("Combo1");
        // The two pastures plus one more entry.
        QCOMPARE(pastures->count(), 3);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes).press(QMessageBox::Yes);
        deleteMap(w);
        QVERIFY(boxes.allAnswered());
        // Deleting the map empties the list and disables its Delete button.
        QCOMPARE(pastures->count(), 0);
        QVERIFY(!w->editWindow()->findChild<QPushButton *>("cmdDelete")->isEnabled());
    }

    void deleteMapAnsweredNo_data()
    {
        QTest::addColumn<bool>("firstYes");
        QTest::newRow("No at the first question") << false;
        QTest::newRow("No at the second question") << true;
    }

    void deleteMapAnsweredNo()
    {
        QFETCH(bool, firstYes);
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
        frmMain *w = f.open();
        ModalBoxes boxes;
        // Either No at the first question, or Yes and then No at the second.
        if (firstYes)
            boxes.press(QMessageBox::Yes);
        boxes.press(QMessageBox::No);
        deleteMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
        QCOMPARE(DB.query("SELECT * FROM tblPasture").size(), 1);
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));
        QVERIFY(w->label(0)->isVisible());
        // The picture file is kept.
        QCOMPARE(mapPictures(f).size(), 1);
    }

    // A picture name in the records that leaves the maps folder is shown,
    // read and deleted nowhere: the map is shown with a message, and Delete
    // Map deletes its rows and no file.
    void aPictureNameOutsideTheMapsFolderTouchesNoFile_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("deleted");
        // Each path is tried once only shown and once also deleted.
        for (const bool deleted : {false, true}) {
            const char *step = deleted ? "deleted" : "shown";
            QTest::newRow(qPrintable(QString("a picture in the program folder, ") + step)) << "../Map9.jpg" << deleted;
            QTest::newRow(qPrintable(QString("a picture two folders up, ") + step)) << "../../../victim.jpg" << deleted;
        }
    }

    void aPictureNameOutsideTheMapsFolderTouchesNoFile()
    {
        QFETCH(QString, picture);
        QFETCH(bool, deleted);
        QTemporaryDir surroundings;
        QDir().mkpath(surroundings.filePath("a/b"));
        // The program folder is a/b inside the temporary directory, so each ../ name still lands
        // inside it. From a/b/maps, ../Map9.jpg is a/b/Map9.jpg and ../../../victim.jpg is at the
        // temporary directory's root.
        MainWindowFixture f(surroundings.filePath("a/b"));
        f.addMap("Home");
        const qint64 map = f.addMap("Outside");
        DB.execute("UPDATE tblMap SET [Image] = ? WHERE [Index] = ?", {picture, map});
        // The files the names point at really exist, so only refusing the names keeps them
        // untouched.
        f.makePicture("maps/" + picture, 900, 700);
        QVERIFY(QFile::exists(f.file("maps/" + picture)));
        frmMain *w = f.open();
        // Snapshot taken after open, before the map is chosen or deleted.
        const QMap<QString, QByteArray> before = filesBelow(surroundings.path());
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));

        ModalBoxes boxes;
        // Ok for the refusal shown when the map is chosen.
        boxes.press(QMessageBox::Ok);
        f.chooseMap(1);
        QVERIFY(boxes.allAnswered());
        // ChangeMap and mnuDeleteMap_Click report the same refusal; only the closing part differs.
        const QString refused = "Bad file name or number: the map picture \"" + picture + "\" is not a plain file name [52] in ";
        QCOMPARE(boxes.texts(), QStringList{refused + "frmMain.ChangeMap()."});
        QVERIFY(!w->picture()->isVisible());
        if (deleted) {
            // The delete goes ahead on two Yes answers. The refusal appears again for the picture,
            // and the rows are still removed.
            boxes.press(QMessageBox::Yes).press(QMessageBox::Yes).press(QMessageBox::Ok);
            deleteMap(w);
            QVERIFY(boxes.allAnswered());
            QCOMPARE(boxes.texts().mid(1), (QStringList{"Do you want to delete map: Outside?",
                                                        "Are you sure? This is not reversible.",
                                                        refused + "mnuDeleteMap_Click()."}));
            QCOMPARE(DB.query("SELECT * FROM tblMap WHERE [Index] = ?", {map}).size(), 0);
            // Only Home remains in the chooser.
            QCOMPARE(w->mapChooser()->count(), 1);
        }
        // The same set of files with the same contents, except that selworth.kx2's contents are
        // not compared.
        QCOMPARE(filesBelow(surroundings.path()).keys(), before.keys());
        for (const QString &file : before.keys())
            if (!file.endsWith("selworth.kx2"))
                QCOMPARE(contents(surroundings.filePath(file)), before[file]);
    }

    // The picture's name ends with the last four characters of the chosen
    // file's: of a shorter name they hold a folder separator.
    void aChosenFileOfAShortNameIsRefusedWithAMessage()
    {
        MainWindowFixture f;
        // The path ends in s/ab, so the built picture name is Map1s/ab.
        const QString photo = f.makePicture("photos/ab", 600, 200);
        // The Map1s folder exists, so that name would resolve to a real path if it were not
        // refused.
        QDir().mkpath(f.file("maps/Map1s"));
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = filesBelow(f.path());
        ModalBoxes boxes;
        boxes.press(QMessageBox::No).chooseFile(photo).press(QMessageBox::Ok);
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts().mid(1), (QStringList{"Choose picture to use as a map",
                                                    "Bad file name or number: the map picture \"Map1s/ab\" is not a "
                                                    "plain file name [52] in mnuNewMap_Click()."}));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
        // No file was added or removed under the program folder.
        QCOMPARE(filesBelow(f.path()).keys(), before.keys());
        QCOMPARE(w->mapChooser()->count(), 0);
    }

    void deleteMapWithNoMapChosenAsksNothing()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        ModalBoxes boxes;
        deleteMap(w);
        // With no map chosen, no box appears.
        QCOMPARE(boxes.texts(), QStringList());
    }
};

VERDANTA_TEST(NewAndDeleteMap)
#include "tst_new_delete_map.moc"
