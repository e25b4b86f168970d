/*
 * Checks the shared helpers: conversion between null and blank, the windows folder and trailing
 * slashes, FindFiles, the registry emulation, and the saving and restoring of window places. The
 * window tests clear the settings first. They create and show widgets, then read the stored Left,
 * Top, Width and Height, which are in twips. In these tests 100 px becomes 1500 twips, 15 twips to
 * a pixel. Each window name keeps its own subset of these keys.
 */
#include "ModalBoxes.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "platform/Registry.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/WindowGeometry.h"
#include "startup/Helpers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {
// A window name that keeps no place.
const QString Unkept = QStringLiteral("frmSettings");

QString placeSetting(const QString &window, const char *key)
{
    // The place keys are the window name followed by Left, Top, Width or Height, in the Setting
    // section. A key that was never written reads as an empty string.
    return GetSetting("Verdanta", "Setting", window + key);
}
}

class SharedHelpers : public QObject
{
    Q_OBJECT
private slots:
    void nullAndBlank_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("toBlank");
        QTest::addColumn<QVariant>("toNull");
        // Null becomes an empty string one way. Empty text becomes null the other way, but a
        // single blank and the number 0 are kept.
        QTest::newRow("Null") << QVariant() << QVariant(QString()) << QVariant();
        QTest::newRow("empty text") << QVariant(QString("")) << QVariant(QString("")) << QVariant();
        QTest::newRow("one blank") << QVariant(" ") << QVariant(" ") << QVariant(" ");
        QTest::newRow("number 0") << QVariant(0) << QVariant(0) << QVariant(0);
        QTest::newRow("text") << QVariant("Hect") << QVariant("Hect") << QVariant("Hect");
    }

    void nullAndBlank()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, toBlank);
        QFETCH(QVariant, toNull);
        const QVariant blank = NullToBlank(value);
        QCOMPARE(blank, toBlank);
        // The type is compared separately, because QVariant equality can convert between types and
        // so hide a change of type.
        QCOMPARE(blank.typeId(), toBlank.typeId());
        const QVariant null = BlankToNull(value);
        // For the rows that expect null, only nullness is checked, since a null variant's type is
        // not part of the rule.
        QCOMPARE(null.isNull(), toNull.isNull());
        if (!toNull.isNull()) {
            QCOMPARE(null, toNull);
            QCOMPARE(null.typeId(), toNull.typeId());
        }
    }

    void windowsFolderEndsWithOneSlash_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected");
        // When no folder is configured, the windows folder lies in the program folder. cleanPath
        // below makes the path match the helper's form.
        QTest::newRow("not configured") << QString() << "<program>/windows/";
        QTest::newRow("without a slash") << "/srv/Farm/WINDOWS" << "/srv/Farm/WINDOWS/";
        QTest::newRow("with a slash") << "/srv/Farm/WINDOWS/" << "/srv/Farm/WINDOWS/";
    }

    void windowsFolderEndsWithOneSlash()
    {
        QFETCH(QString, configured);
        QFETCH(QString, expected);
        TestFolder folder(false);
        folder.setConfig("Folders/WindowsFolder", configured);
        expected.replace("<program>", QDir::cleanPath(folder.path()));
        QCOMPARE(GetWindowsDir(), expected);
    }

    void addBackslashAndTrimAtNull()
    {
        // An empty path becomes just "/". A path that already ends in a slash gets no second one.
        QCOMPARE(AddBackslash(""), QString("/"));
        QCOMPARE(AddBackslash("/srv/farm"), QString("/srv/farm/"));
        QCOMPARE(AddBackslash("/srv/farm/"), QString("/srv/farm/"));
        // Text is cut at the first NUL character. Text without a NUL comes back whole.
        QCOMPARE(TrimAtNull(QString("move.swf") + QChar(0) + "junk"), QString("move.swf"));
        QCOMPARE(TrimAtNull("move.swf"), QString("move.swf"));
    }

    void findFilesInOneFolder_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        // Matching ignores case in both the pattern and the file names. "*.*" also finds the name
        // with two dots, and a pattern without a wildcard is expected to find nothing.
        QTest::newRow("help movies") << "*.swf" << QStringList{"add.SWF", "move.swf"};
        QTest::newRow("pattern in capitals") << "*.SWF" << QStringList{"add.SWF", "move.swf"};
        QTest::newRow("every file") << "*.*" << QStringList{"add.SWF", "move.swf", "move.swf.bak"};
        QTest::newRow("no wildcard") << "move.swf" << QStringList{};
    }

    void findFilesInOneFolder()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QDir help(dir.path());
        for (const char *name : {"move.swf", "add.SWF", "move.swf.bak"}) {
            QFile f(help.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A folder whose name matches the pattern, and a matching file inside it, must not be
        // found: only files directly in the folder are.
        QVERIFY(help.mkpath("out.swf"));
        QVERIFY(help.mkpath("out.swf/inner"));
        QFile(help.filePath("out.swf/deep.swf")).open(QIODevice::WriteOnly);

        const QString folder = dir.path() + "/";
        QStringList found = FindFiles(pattern, folder);
        // Sorted before comparing, as the helper's order is not part of the rule; each expected
        // entry is the folder path plus the name.
        found.sort();
        QStringList paths;
        for (const QString &name : expected)
            paths << folder + name;
        QCOMPARE(found, paths);
        // The folder may be given without its closing slash.
        QCOMPARE(FindFiles(pattern, dir.path()).size(), expected.size());
    }

    void findFilesInAMissingFolderFindsNothing()
    {
        QTemporaryDir dir;
        ModalBoxes boxes;
        QCOMPARE(FindFiles("*.swf", dir.filePath("help") + "/"), QStringList());
        // A missing folder gives an empty list and shows no message box.
        QCOMPARE(boxes.texts(), QStringList());
    }

    void findFilesWithoutAFolderSearchesTheCurrentOne()
    {
        QTemporaryDir dir;
        QFile(dir.filePath("intro.swf")).open(QIODevice::WriteOnly);
        const QString before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const QStringList found = FindFiles("*.swf", "");
        // The current folder is restored before QCOMPARE, which returns early on failure and would
        // otherwise leave the test run in the temporary folder.
        QDir::setCurrent(before);
        QCOMPARE(found, QStringList{QDir(dir.path()).absolutePath() + "/intro.swf"});
    }

    void registryKeysAndValues()
    {
        clearSettings();
        const QString key = "Software\\Aldermoor\\Test";
        ModalBoxes boxes;
        QVERIFY(!ReadRegValue(RegRoot::ClassesRoot, key, "").isValid());
        // A value is written only into a key that exists.
        WriteRegValue(RegRoot::ClassesRoot, key, "", "1.0.0", REG_SZ);
        QVERIFY(!ReadRegValue(RegRoot::ClassesRoot, key, "").isValid());
        CreateRegKey(key, RegRoot::ClassesRoot);
        // Creating a key that already exists is harmless; the test expects no message box.
        CreateRegKey(key, RegRoot::ClassesRoot);
        WriteRegValue(RegRoot::ClassesRoot, key, "", "1.2.3", REG_SZ);
        WriteRegValue(RegRoot::ClassesRoot, key, "Runs", 7, REG_DWORD);
        // Type 3 is neither REG_SZ nor REG_DWORD, and the read below expects nothing stored under
        // that name.
        WriteRegValue(RegRoot::ClassesRoot, key, "Other", "x", 3);
        QCOMPARE(ReadRegValue(RegRoot::ClassesRoot, key, ""), QVariant("1.2.3"));
        QCOMPARE(ReadRegValue(RegRoot::ClassesRoot, key, "Runs").toUInt(), 7u);
        QVERIFY(!ReadRegValue(RegRoot::ClassesRoot, key, "Other").isValid());
        QVariant untouched("kept");
        // A failed query leaves the out value as it was.
        QVERIFY(QueryRegValue({RegRoot::ClassesRoot, key}, "Missing", untouched) != ERROR_SUCCESS);
        QCOMPARE(untouched, QVariant("kept"));
        QCOMPARE(boxes.texts(), QStringList());
    }

    void neverSavedPlaceOpensAtTheDefaults_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QSize>("outerTwips");
        // The expected defaults for each window. frmEdit goes to the top left with a set size.
        // frmMain goes to the top left at its designed size. frmAnimalTypes is centred with a set
        // size. A window that keeps no place stays at 120,90 and 400x300.
        QTest::newRow("place and size") << "frmEdit" << "top left" << QSize(4830, 4110);
        QTest::newRow("place only") << "frmMain" << "top left" << QSize();
        QTest::newRow("size only") << "frmAnimalTypes" << "centred" << QSize(3240, 4260);
        QTest::newRow("keeps no place") << Unkept << "as designed" << QSize();
    }

    void neverSavedPlaceOpensAtTheDefaults()
    {
        QFETCH(QString, window);
        QFETCH(QString, position);
        QFETCH(QSize, outerTwips);
        clearSettings();
        QWidget w;
        w.setObjectName(window);
        // As designed, somewhere other than the defaults.
        w.move(120, 90);
        w.resize(400, 300);
        RestoreWindowPlace(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (outerTwips.isValid())
            QCOMPARE(Twips::fromPx(w.frameGeometry().size()), outerTwips);
        else
            QCOMPARE(w.size(), QSize(400, 300));
        const QRect frame = w.frameGeometry();
        if (position == "centred")
            QVERIFY((frame.center() - w.screen()->availableGeometry().center()).manhattanLength() <= 2);
        else
            QCOMPARE(frame.topLeft(), position == "top left" ? QPoint(0, 0) : QPoint(120, 90));
    }

    void placeIsSavedOnlyInTheNormalState_data()
    {
        QTest::addColumn<int>("closingState");
        QTest::addColumn<bool>("saved");
        QTest::newRow("normal") << int(Qt::WindowNoState) << true;
        QTest::newRow("maximised") << int(Qt::WindowMaximized) << false;
        QTest::newRow("minimised") << int(Qt::WindowMinimized) << false;
    }

    void placeIsSavedOnlyInTheNormalState()
    {
        QFETCH(int, closingState);
        QFETCH(bool, saved);
        clearSettings();
        {
            QWidget first;
            first.setObjectName("frmEdit");
            RestoreWindowPlace(&first);
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            first.move(100, 50);
            setOuterSizeTwips(&first, {6000, 4500});
            SaveWindowPlace(&first);
        }
        // At 15 twips a pixel, 100,50 px is stored as 1500,750, and 6000x4500 twips is 400x300 px.
        QCOMPARE(placeSetting("frmEdit", "Left"), QString("1500"));
        QCOMPARE(placeSetting("frmEdit", "Top"), QString("750"));
        QCOMPARE(placeSetting("frmEdit", "Width"), QString("6000"));
        QCOMPARE(placeSetting("frmEdit", "Height"), QString("4500"));
        {
            QWidget second;
            second.setObjectName("frmEdit");
            RestoreWindowPlace(&second);
            second.show();
            QVERIFY(QTest::qWaitForWindowExposed(&second));
            QCOMPARE(second.frameGeometry(), QRect(100, 50, 400, 300));
            second.move(200, 150);
            setOuterSizeTwips(&second, {4800, 3600});
            // The state is set before saving. Only a normal window saves its place, so after
            // maximising or minimising the third window opens where the first left it. Otherwise
            // it opens at 200,150 with 4800x3600 twips, which is 320x240 px.
            second.setWindowState(Qt::WindowStates(closingState));
            SaveWindowPlace(&second);
        }
        QWidget third;
        third.setObjectName("frmEdit");
        RestoreWindowPlace(&third);
        third.show();
        QVERIFY(QTest::qWaitForWindowExposed(&third));
        QCOMPARE(third.frameGeometry(), saved ? QRect(200, 150, 320, 240) : QRect(100, 50, 400, 300));
    }

    void windowDoesNotGrowFromOpenToOpen()
    {
        clearSettings();
        for (int open = 0; open < 3; ++open) {
            QWidget w;
            w.setObjectName("frmSummary");
            RestoreWindowPlace(&w);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Each of the three rounds restores and then saves. The outer size staying at
            // 8355x8730 twips shows that the frame is not added again on each save.
            QCOMPARE(outerSizeTwips(&w), QSize(8355, 8730));
            SaveWindowPlace(&w);
        }
    }

    void windowsKeepOnlyTheirOwnKeys()
    {
        clearSettings();
        // Each window gets 30,45 and 300x150 px, which is 450,675 and 4500x2250 twips. frmMain
        // keeps only its position, frmAnimalTypes only its size, and Unkept nothing.
        for (const QString &name : {QString("frmMain"), QString("frmAnimalTypes"), Unkept}) {
            QWidget w;
            w.setObjectName(name);
            w.setGeometry(30, 45, 300, 150);
            SaveWindowPlace(&w);
        }
        QCOMPARE(placeSetting("frmMain", "Left"), QString("450"));
        QCOMPARE(placeSetting("frmMain", "Top"), QString("675"));
        QCOMPARE(placeSetting("frmMain", "Width"), QString());
        QCOMPARE(placeSetting("frmAnimalTypes", "Left"), QString());
        QCOMPARE(placeSetting("frmAnimalTypes", "Width"), QString("4500"));
        QCOMPARE(placeSetting("frmAnimalTypes", "Height"), QString("2250"));
        QCOMPARE(placeSetting(Unkept, "Left"), QString());
    }
};

VERDANTA_TEST(SharedHelpers)
#include "tst_helpers.moc"
