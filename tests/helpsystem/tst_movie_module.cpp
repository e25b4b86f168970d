#include "HelpFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "helpsystem/frmFlash.h"
#include "mainwindow/frmMain.h"
#include "windowkit/ToolWindow.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

bool movieWindowShown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<frmFlash *>(window) && window->isVisible())
            return true;
    return false;
}

}

// Runs alone: once the player module is loaded it stays for the rest of the run.
class TestMovieModule : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (qgetenv("VERDANTA_TEST_CLASS") != "TestMovieModule")
            QSKIP("runs alone, before any movie has played");
    }

    void aMissingOrBrokenModuleIsNamedOnceAndTheProgramGoesOn_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("broken") << QByteArray("not a shared library at all\n");
    }

    void aMissingOrBrokenModuleIsNamedOnceAndTheProgramGoesOn()
    {
        QFETCH(QByteArray, module);
        HelpFixture folder(false);
        if (!module.isEmpty())
            write(folder.file("movieplayer.so"), module);
        folder.addMovie("getmap.swf", Qt::blue);
        frmMain *main = folder.open();

        ModalBoxes boxes;
        bool movieWindowMeanwhile = false;
        boxes.handle([&](QWidget *box) {
            movieWindowMeanwhile = movieWindowShown();
            box->close();
        });
        QTest::keyClick(main, Qt::Key_F1);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.last().startsWith("The help movie cannot be played: the movie player module \""
                                         + folder.file("movieplayer.so") + "\" could not be loaded ("),
                 qPrintable(boxes.last()));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(boxes.unexpected(), 0);
        QVERIFY(!movieWindowMeanwhile);
        QVERIFY(!movieWindowShown());

        // The program goes on: the main window takes the next action.
        QVERIFY(main->isVisible());
        folder.press("Add");
        ToolWindow *add = main->toolWindow("frmAddAnimals");
        QVERIFY(add && add->isVisible());
    }

    void theModuleOnceInPlacePlaysTheMovie()
    {
        HelpFixture folder;
        folder.addMovie("getmap.swf", QColor(200, 30, 90));
        frmMain *main = folder.open();
        bool shown = false;
        ModalBoxes boxes;
        boxes.handle([&](QWidget *window) {
            shown = showsColour(qobject_cast<frmFlash *>(window), QColor(200, 30, 90));
            window->close();
        });
        QTest::keyClick(main, Qt::Key_F1);
        QVERIFY(shown);
        QCOMPARE(boxes.texts(), QStringList{"Help Movies"});
    }
};

VERDANTA_TEST(TestMovieModule)
#include "tst_movie_module.moc"
