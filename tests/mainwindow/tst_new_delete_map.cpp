#include "ClaimedPicture.h"
#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmEdit.h"
#include "mainwindow/frmMain.h"
#include "startup/Globals.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>

namespace {
void newMap(frmMain *w)
{
    w->findChild<QAction *>("mnuNewMap")->trigger();
}

void deleteMap(frmMain *w)
{
    w->findChild<QAction *>("mnuDeleteMap")->trigger();
}

QStringList mapPictures(const MainWindowFixture &f)
{
    return QDir(f.file("maps")).entryList(QDir::Files, QDir::Name);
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
        boxes.press(QMessageBox::No).chooseFile(photo).type("Home Farm");
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts(), (QStringList{"Do you want to go to TerraServer to find an ariel photo?",
                                             "Choose picture to use as a map", "Enter a name for this map."}));
        const Row row = DB.first("SELECT * FROM tblMap");
        QCOMPARE(row.value("MapName").toString(), QString("Home Farm"));
        QCOMPARE(row.value("Image").toString(), QString("Map1.jpg"));
        QVERIFY(QFile::exists(f.file("maps/Map1.jpg")));
        QCOMPARE(w->mapChooser()->currentText(), QString("Home Farm"));
        QCOMPARE(w->mapChooser()->currentData().toLongLong(), row.value("Index").toLongLong());
        QVERIFY(w->picture()->isVisible());
        QCOMPARE(w->picture()->size(), QSize(600, 200));
    }

    void pictureNumberFollowsTheGreatestKey_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("picture");
        QTest::newRow("jpg") << "photos/farm.jpg" << "Map6.jpg";
        QTest::newRow("jpeg keeps its last four characters") << "photos/photo.jpeg" << "Map6jpeg";
    }

    void pictureNumberFollowsTheGreatestKey()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, picture);
        MainWindowFixture f;
        for (int key : {1, 2, 5})
            DB.execute("INSERT INTO tblMap ([Index], MapName, [Image]) VALUES (?, ?, ?)",
                       {key, "Map " + QString::number(key), "none.jpg"});
        const QString photo = f.makePicture(chosen, 300, 200, "JPG");
        // The first map's picture is missing: the window says so at load.
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::No).chooseFile(photo).type("Sixth");
        frmMain *w = f.open();
        newMap(w);
        QCOMPARE(DB.first("SELECT [Image] FROM tblMap WHERE MapName = 'Sixth'").value("Image").toString(), picture);
        QVERIFY(QFile::exists(f.file("maps/" + picture)));
    }

    void nameLengthAndDuplicates()
    {
        MainWindowFixture f;
        f.addMap("Taken");
        const QString photo = f.makePicture("photos/farm.jpg", 300, 200);
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::No).chooseFile(photo).type(QString(26, 'x')).press(QMessageBox::Ok)
            .type("Taken").press(QMessageBox::Ok).type(QString(25, 'y'));
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(boxes.texts().mid(2), (QStringList{
                     "Enter a name for this map.",
                     "Map Name cannot be greater than 25 characters. Please input a different name.",
                     "Enter a name for this map.", "That name is already used. Please input a different name.",
                     "Enter a name for this map."}));
        QCOMPARE(boxes.icons(), (QList<QMessageBox::Icon>{QMessageBox::Question, QMessageBox::Warning,
                                                          QMessageBox::Information}));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 2);
        QCOMPARE(w->mapChooser()->count(), 2);
        QCOMPARE(w->mapChooser()->currentText(), QString(25, 'y'));
    }

    void cancelAtTheNameKeepsTheCopiedPicture()
    {
        MainWindowFixture f;
        const QString photo = f.makePicture("photos/farm.jpg", 300, 200);
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::No).chooseFile(photo).cancel();
        newMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
        QCOMPARE(w->mapChooser()->count(), 0);
        QCOMPARE(mapPictures(f), QStringList{"Map1.jpg"});
    }

    void cancelAtTheFileDialogEndsSilently()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        ModalBoxes boxes;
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
        const qint64 pasture = DB.first("SELECT [Index] FROM tblPasture WHERE MapIndex = ?", {map}).value("Index").toLongLong();
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"}, {pasture, 1, 10, "2026-05-01 08:00:00"});
        frmMain *w = f.open();
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));

        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes).press(QMessageBox::Yes);
        deleteMap(w);
        QCOMPARE(boxes.texts(), (QStringList{"Do you want to delete map: Home?", "Are you sure? This is not reversible."}));
        QCOMPARE(DB.query("SELECT * FROM tblMap WHERE [Index] = ?", {map}).size(), 0);
        QCOMPARE(DB.query("SELECT * FROM tblPasture WHERE MapIndex = ?", {map}).size(), 0);
        QCOMPARE(DB.query("SELECT * FROM tblPasture WHERE MapIndex = ?", {other}).size(), 1);
        QCOMPARE(DB.query("SELECT * FROM tblMovement").size(), 1);
        QVERIFY(!QFile::exists(f.file("maps/Map" + QString::number(map) + ".jpg")));
        QCOMPARE(w->mapChooser()->count(), 1);
        QCOMPARE(w->mapChooser()->currentIndex(), -1);
        QVERIFY(!w->picture()->isVisible());
        QVERIFY(!w->label(0)->isVisible());
        QCOMPARE(HotspotCount, 0);
        f.press("Summary");
        QVERIFY(!w->frame(0)->isVisible());
    }

    void deleteMapWithAMissingPicture()
    {
        MainWindowFixture f;
        const qint64 map = f.addMap("Home");
        QFile::remove(f.file("maps/Map" + QString::number(map) + ".jpg"));
        ModalBoxes boxes;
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
        other.execute("BEGIN IMMEDIATE");
        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes).press(QMessageBox::Yes).press(QMessageBox::Ok);
        deleteMap(w);
        other.execute("ROLLBACK");
        QVERIFY(boxes.allAnswered());
        QVERIFY(boxes.last().endsWith("] in mnuDeleteMap_Click()."));
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
        QCOMPARE(DB.query("SELECT * FROM tblPasture").size(), 1);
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
        QCOMPARE(pastures->count(), 3);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Yes).press(QMessageBox::Yes);
        deleteMap(w);
        QVERIFY(boxes.allAnswered());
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
        if (firstYes)
            boxes.press(QMessageBox::Yes);
        boxes.press(QMessageBox::No);
        deleteMap(w);
        QVERIFY(boxes.allAnswered());
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
        QCOMPARE(DB.query("SELECT * FROM tblPasture").size(), 1);
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));
        QVERIFY(w->label(0)->isVisible());
        QCOMPARE(mapPictures(f).size(), 1);
    }

    // A picture name in the records that leaves the maps folder is shown,
    // read and deleted nowhere: the map is shown with a message, and Delete
    // Map deletes its rows and no file.
    void aPictureNameOutsideTheMapsFolderTouchesNoFile_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("deleted");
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
        MainWindowFixture f(surroundings.filePath("a/b"));
        f.addMap("Home");
        const qint64 map = f.addMap("Outside");
        DB.execute("UPDATE tblMap SET [Image] = ? WHERE [Index] = ?", {picture, map});
        f.makePicture("maps/" + picture, 900, 700);
        QVERIFY(QFile::exists(f.file("maps/" + picture)));
        frmMain *w = f.open();
        const QMap<QString, QByteArray> before = filesBelow(surroundings.path());
        QCOMPARE(w->mapChooser()->currentText(), QString("Home"));

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        f.chooseMap(1);
        QVERIFY(boxes.allAnswered());
        const QString refused = "Bad file name or number: the map picture \"" + picture + "\" is not a plain file name [52] in ";
        QCOMPARE(boxes.texts(), QStringList{refused + "frmMain.ChangeMap()."});
        QVERIFY(!w->picture()->isVisible());
        if (deleted) {
            boxes.press(QMessageBox::Yes).press(QMessageBox::Yes).press(QMessageBox::Ok);
            deleteMap(w);
            QVERIFY(boxes.allAnswered());
            QCOMPARE(boxes.texts().mid(1), (QStringList{"Do you want to delete map: Outside?",
                                                        "Are you sure? This is not reversible.",
                                                        refused + "mnuDeleteMap_Click()."}));
            QCOMPARE(DB.query("SELECT * FROM tblMap WHERE [Index] = ?", {map}).size(), 0);
            QCOMPARE(w->mapChooser()->count(), 1);
        }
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
        const QString photo = f.makePicture("photos/ab", 600, 200);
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
        QCOMPARE(filesBelow(f.path()).keys(), before.keys());
        QCOMPARE(w->mapChooser()->count(), 0);
    }

    void deleteMapWithNoMapChosenAsksNothing()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        ModalBoxes boxes;
        deleteMap(w);
        QCOMPARE(boxes.texts(), QStringList());
    }
};

VERDANTA_TEST(NewAndDeleteMap)
#include "tst_new_delete_map.moc"
