/*
 * Checks the help index window: its tree of topics, the sections that open and close with a click,
 * the movie each topic plays, the quick-start guide handed to the desktop, and the error boxes
 * when the guide is missing or cannot be opened. Clicks go through the mouse and only where the
 * tree draws an item, so a topic in a closed section cannot be reached by accident. Two helper
 * classes swap in desktop handlers for file URLs and remove them again.
 */
#include "HelpFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "helpsystem/frmHelp.h"
#include "mainwindow/frmMain.h"
#include "startup/Globals.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace {

QTreeWidgetItem *node(frmHelp &help, const QString &text)
{
    const QList<QTreeWidgetItem *> found = help.TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // value(0) gives nullptr when nothing matches, and click turns that into a failure.
    return found.value(0);
}

// Whether the tree draws the item: its section open and its row in sight.
bool drawn(frmHelp &help, QTreeWidgetItem *item)
{
    const QRect rect = help.TreeView1->visualItemRect(item);
    // An item under a collapsed section has an empty rect; a drawn item must also lie wholly
    // inside the viewport.
    return help.TreeView1->isVisible() && !rect.isEmpty() && help.TreeView1->viewport()->rect().contains(rect);
}

// Clicks a topic where the tree draws it; one in a closed section cannot be clicked.
void click(frmHelp &help, const QString &text)
{
    QTreeWidgetItem *item = node(help, text);
    QVERIFY(item);
    // A failed QVERIFY returns from this helper alone; the calling test goes on with the failure
    // recorded.
    for (QTreeWidgetItem *section = item->parent(); section; section = section->parent())
        QVERIFY2(section->isExpanded(), qPrintable(text + " is in a closed section"));
    // Scrolling first lets an item below the visible rows be drawn and then clicked at its centre.
    help.TreeView1->scrollToItem(item);
    QVERIFY(drawn(help, item));
    QTest::mouseClick(help.TreeView1->viewport(), Qt::LeftButton, {},
                      help.TreeView1->visualItemRect(item).center());
}

// Opens the help index and clicks the quick-start guide in its section.
void openTheGuide()
{
    // Made on the stack, so the index is gone when this returns; the boxes it raises are answered
    // by the caller's ModalBoxes.
    frmHelp help(nullptr);
    help.show();
    click(help, "Quick Start");
    click(help, "Quick Start Guide");
}

// Catches the documents handed to the desktop's document handler.
class Documents : public QObject
{
    Q_OBJECT
public:
    // While an object is alive, file URLs handed to QDesktopServices::openUrl reach open() instead
    // of the desktop, and the destructor hands them back.
    Documents() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~Documents() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// A desktop whose document handler cannot open the document: the handler
// named for it does not exist, so handing a document over fails.
class RefusingDesktop : public QObject
{
    Q_OBJECT
public:
    RefusingDesktop() { QDesktopServices::setUrlHandler("file", this, "noSuchHandler"); }
    ~RefusingDesktop() override { QDesktopServices::unsetUrlHandler("file"); }
};

}

class TestHelpIndex : public QObject
{
    Q_OBJECT
private slots:
    void listsTheTopicsInOrderAndWarnsOfTheSmallScreen()
    {
        HelpFixture folder;
        ModalBoxes boxes;
        frmHelp help(nullptr);
        // Building the index, before it is shown, raises the one screen-size notice; the test
        // screen is 800 x 600.
        QCOMPARE(boxes.texts(),
                 QStringList{"Your screen area is 800 x 600.\r\n\r\nHelp movies play best at a screen area higher "
                             "than 800 x 600.\r\n\r\nYou can change your screen area in Control Panel > Display > "
                             "Settings."});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Information});
        QCOMPARE(help.windowTitle(), QString("Help Index"));

        help.show();
        QStringList tree;
        // Each line holds the item's key from UserRole and its text, then whether it is bold,
        // expanded and drawn, indented two spaces per level.
        std::function<void(QTreeWidgetItem *, QString)> walk = [&](QTreeWidgetItem *item, QString indent) {
            tree << indent + item->data(0, Qt::UserRole).toString() + " " + item->text(0) +
                        (item->font(0).bold() ? " bold" : "") + (item->isExpanded() ? " open" : "") +
                        (drawn(help, item) ? " drawn" : "");
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), indent + "  ");
        };
        QCOMPARE(help.TreeView1->topLevelItemCount(), 1);
        walk(help.TreeView1->topLevelItem(0), "");
        // Only the root starts open, so the sections are drawn and no topic is.
        QCOMPARE(tree, (QStringList{"Root Verdanta Help bold open drawn",
                                    "  quick Quick Start bold drawn",
                                    "    vdguide Quick Start Guide",
                                    "  buttonbar Button Bar bold drawn",
                                    "    add Add Animals",
                                    "    move Move Animals",
                                    "    remove Remove Animals",
                                    "    summary Summary of Pasture",
                                    "    pastureinfo Pasture Information",
                                    "    observations Observations",
                                    "    objectactivities Object Activities",
                                    "    edithotspots Edit Map",
                                    "  file File Menu bold drawn",
                                    "    newmap New Map",
                                    "  report Reports Menu bold drawn",
                                    "    reports Reports",
                                    "  options Options Menu bold drawn",
                                    "    animaltypes Setup Animal Types",
                                    "    observationtypes Setup Observation Types",
                                    "    objecttypes Setup Object Types",
                                    "    setupobjects Setup Objects",
                                    "    settings Settings"}));
    }

    void aSectionOpensAndClosesWithTwoClicks()
    {
        HelpFixture folder;
        ModalBoxes boxes;
        frmHelp help(nullptr);
        help.show();
        click(help, "Button Bar");
        QVERIFY(node(help, "Button Bar")->isExpanded());
        click(help, "Button Bar");
        QVERIFY(!node(help, "Button Bar")->isExpanded());
    }

    void aTopicPlaysItsMovie_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("movie");
        QTest::newRow("add") << "Button Bar" << "Add Animals" << "add.swf";
        // Summary of Pasture and Reports share one movie.
        QTest::newRow("summary") << "Button Bar" << "Summary of Pasture" << "sumandrep.swf";
        QTest::newRow("reports") << "Reports Menu" << "Reports" << "sumandrep.swf";
        QTest::newRow("settings") << "Options Menu" << "Settings" << "setting.swf";
    }

    void aTopicPlaysItsMovie()
    {
        QFETCH(QString, section);
        QFETCH(QString, topic);
        QFETCH(QString, movie);
        HelpFixture folder;
        folder.addMovie(movie, Qt::green);
        ModalBoxes boxes;
        // Ok answers the screen-size notice raised as the index is built.
        boxes.press(QMessageBox::Ok);
        frmHelp help(nullptr);
        help.show();
        click(help, section);
        QStringList played;
        // Windows that come after the answered boxes go to this handler, which records the movie
        // each one plays and closes it.
        boxes.handle([&](QWidget *window) {
            played << movieOf(window);
            window->close();
        });
        click(help, topic);
        QCOMPARE(played, QStringList{movie});
    }

    void theGuideOpensWithoutMovies()
    {
        HelpFixture folder;
        // An empty file is enough, since only the path handed over is checked; the one box is the
        // screen-size notice.
        QDir(folder.path()).mkpath("help");
        QFile guide(folder.file("help/vdguide.pdf"));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.close();
        Documents documents;
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        openTheGuide();
        QCOMPARE(documents.opened, QList<QUrl>{QUrl::fromLocalFile(folder.file("help/vdguide.pdf"))});
        QCOMPARE(boxes.texts().size(), 1);
    }

    void aMissingGuideIsReported()
    {
        HelpFixture folder;
        Documents documents;
        ModalBoxes boxes;
        // Two Oks: one for the screen-size notice and one for the error.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        openTheGuide();
        QCOMPARE(boxes.last(), QString("Error launching help [53]."));
        QCOMPARE(boxes.icons().last(), QMessageBox::Warning);
        QVERIFY(documents.opened.isEmpty());
    }

    void aGuideTheDesktopCannotOpenIsReported()
    {
        HelpFixture folder;
        // The guide exists here, so the error comes from the desktop refusing it, not from a
        // missing file.
        write(folder.file("help/vdguide.pdf"), "%PDF-1.4\n");
        RefusingDesktop desktop;
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        openTheGuide();
        QCOMPARE(boxes.last(), QString("Error launching help [5]."));
        QCOMPARE(boxes.icons().last(), QMessageBox::Warning);
    }

    void theFirstNodeOffersTheMoviesOnlyWhenTheyAreMissing()
    {
        HelpFixture folder;
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        frmHelp help(nullptr);
        help.show();
        // With no movies, a click on the root offers the download; No, No and Ok lead to the
        // notice that no help is available, making four boxes with the screen notice.
        boxes.press(QMessageBox::No).press(QMessageBox::No).press(QMessageBox::Ok);
        click(help, "Verdanta Help");
        QCOMPARE(boxes.texts().size(), 4);
        QCOMPARE(boxes.last(), QString("No help files are available."));

        folder.addMovie("add.swf", Qt::green);
        click(help, "Verdanta Help");
        // With a movie present, the same click raises no box, and no window went unanswered.
        QCOMPARE(boxes.texts().size(), 4);
        QCOMPARE(boxes.unexpected(), 0);
    }

    void theHelpMenuOpensTheIndex()
    {
        HelpFixture folder;
        frmMain *main = folder.open();
        ModalBoxes boxes;
        // Ok answers the screen notice and the next window is cancelled; its recorded text is the
        // title of the index.
        boxes.press(QMessageBox::Ok).cancel();
        auto *entry = main->findChild<QAction *>("mnuFlashHelp");
        QVERIFY(entry && entry->isVisible() && entry->isEnabled());
        entry->trigger();
        QCOMPARE(boxes.texts().value(1), QString("Help Index"));
    }
};

VERDANTA_TEST(TestHelpIndex)
#include "tst_help_index.moc"
