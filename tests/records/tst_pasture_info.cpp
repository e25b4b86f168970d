/*
 * Drives the pasture info window through its fixture's two pastures and checks what Save writes to
 * tblPasture_Characteristics and what the boxes show afterwards. InfoWindow opens the window from
 * the main form. Its type empties each named box with Ctrl+A and Delete before typing, and
 * saveWith types, readies an OK answer, presses Save and returns the message texts. The tests
 * cover the empty window and its unit label, one row per pasture added then updated, the order of
 * the number checks, a pasture with no key, numbers under several locales, the text limits and
 * whole characters at those limits.
 */
#include "DefaultLocale.h"
#include "OnScreen.h"
#include "ModalBoxes.h"
#include "RecordsFixture.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"
#include "windowkit/ToolWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

// The ten boxes that must open empty; the first five take numbers and the rest take text.
const QStringList BoxNames = {"txtSize",    "txtCapacitySeason", "txtCapacityGrazing", "txtNumGrazing",
                              "txtSeqGrazing", "txtTerrain",     "txtVegetation",      "txtCondition",
                              "txtOwner",   "txtTenant"};

// The two pastures with the pasture info window open.
struct InfoWindow
{
    // Declared first, so the pastures and main form exist before the constructor presses the
    // action.
    TwoPastures p;
    ToolWindow *window = nullptr;

    InfoWindow()
    {
        p.f.press("EditPastureInfo");
        window = p.window("frmPastureInfo");
    }

    QLineEdit *box(const QString &name) const { return window->findChild<QLineEdit *>(name); }
    QPushButton *save() const { return window->findChild<QPushButton *>("cmdSave"); }

    // Types into boxes given as "name=text", in place of what each holds.
    void type(const QStringList &entries) const
    {
        for (const QString &entry : entries) {
            // Emptying first makes an entry replace what a pasture click filled in; "txtSize="
            // leaves the box empty.
            QLineEdit *typed = box(entry.left(entry.indexOf('=')));
            QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(typed, Qt::Key_Delete);
            typeText(typed, entry.mid(entry.indexOf('=') + 1));
        }
    }

    // Types into the boxes and presses Save, answering each box with OK.
    QStringList saveWith(const QStringList &entries) const
    {
        type(entries);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        // A Save that cannot be clicked returns this one line in place of message texts, so the
        // comparison fails with a readable reason.
        if (!clickControl(save()))
            return {"Save cannot be pressed"};
        return boxes.texts();
    }

    // Empty when nothing in the window has focus.
    QString focused() const { return window->focusWidget() ? window->focusWidget()->objectName() : QString(); }
};

Rows characteristics()
{
    // Rows in key order: a row inserted before another sorts first, whichever pasture was saved
    // first.
    return DB.query("SELECT * FROM tblPasture_Characteristics ORDER BY [Index]");
}

} // namespace

class PastureInfo : public QObject
{
    Q_OBJECT
private slots:
    void opensEmptyWithTheUnitInTheSizeLabel()
    {
        InfoWindow w;
        // Waits until the window is active before reading its state.
        QTRY_COMPARE(QApplication::activeWindow(), w.window);
        QCOMPARE(w.window->windowTitle(), QString("Pasture Info"));
        // Save stays off until a pasture is clicked.
        QVERIFY(!w.save()->isEnabled());
        for (const QString &name : BoxNames)
            QCOMPARE(w.box(name)->text(), QString());

        // For each unit, the setting is saved and the window is activated again, away to the main
        // form and back, before the label is read: "Acre" gives "Size (in Acres)".
        for (const QString unit : {"Acre", "Hectare"}) {
            SaveDBSetting("Setting", "Unit", unit);
            w.p.f.window()->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w.p.f.window()));
            w.window->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), w.window);
            QCOMPARE(w.window->findChild<QLabel *>("lblSize")->text(), "Size (in " + unit + "s)");
        }
    }

    void firstSaveAddsARowAndASecondChangesIt()
    {
        InfoWindow w;
        w.p.click(0);
        QVERIFY(w.save()->isEnabled());
        // An apostrophe, double quotes and non-ASCII letters must reach the row unchanged.
        const QString owner = "O'Brien \"Ridge\" Müller";
        QCOMPARE(w.saveWith({"txtSize=40.5", "txtCapacitySeason=120", "txtCapacityGrazing=30", "txtNumGrazing=4",
                             "txtSeqGrazing=2", "txtTerrain=Rolling", "txtVegetation=Fescue", "txtCondition=Good",
                             "txtOwner=" + owner, "txtTenant=Hôtel Ñandú"}),
                 QStringList{"Pasture information saved successfully."});
        Rows rows = characteristics();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("PastureIndex").toLongLong(), w.p.north);
        QCOMPARE(rows[0].value("Size").toDouble(), 40.5);
        QCOMPARE(rows[0].value("Capacity_Season").toDouble(), 120.0);
        QCOMPARE(rows[0].value("Capacity_Grazing").toDouble(), 30.0);
        QCOMPARE(rows[0].value("Number_Grazing").toDouble(), 4.0);
        QCOMPARE(rows[0].value("Sequence_Grazing").toDouble(), 2.0);
        QCOMPARE(rows[0].value("Terrain").toString(), QString("Rolling"));
        QCOMPARE(rows[0].value("Owner").toString(), owner);
        QCOMPARE(rows[0].value("Tenant").toString(), QString("Hôtel Ñandú"));
        // Legal has no box, so a new row leaves it NULL.
        QVERIFY(rows[0].isNull("Legal"));
        // The boxes keep what they show and Save stays on.
        QCOMPARE(w.box("txtOwner")->text(), owner);
        QVERIFY(w.save()->isEnabled());

        // The second save updates the same row: emptied number and text boxes store NULL, and
        // Owner, left untouched, keeps its value.
        QCOMPARE(w.saveWith({"txtSize=", "txtTerrain=", "txtCapacitySeason=95.25"}),
                 QStringList{"Pasture information saved successfully."});
        rows = characteristics();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].isNull("Size"));
        QVERIFY(rows[0].isNull("Terrain"));
        QCOMPARE(rows[0].value("Capacity_Season").toDouble(), 95.25);
        QCOMPARE(rows[0].value("Owner").toString(), owner);

        // Emptied boxes show empty again on the next click; the others show what was saved.
        w.p.click(1);
        w.p.click(0);
        QCOMPARE(w.box("txtSize")->text(), QString());
        QCOMPARE(w.box("txtTerrain")->text(), QString());
        QCOMPARE(w.box("txtCapacitySeason")->text(), QString("95.25"));
        QCOMPARE(w.box("txtOwner")->text(), owner);
    }

    void eachPastureKeepsItsOwnRowAndLegalIsEmptied()
    {
        InfoWindow w;
        // South already has a row with Legal set, inserted before North's row exists.
        DB.insert("tblPasture_Characteristics", {"PastureIndex", "Size", "Legal"}, {w.p.south, 7.0, "Deed 12"});
        w.p.click(0);
        w.saveWith({"txtSize=10"});
        w.p.click(1);
        // A stored 7.0 shows as "7".
        QCOMPARE(w.box("txtSize")->text(), QString("7"));
        w.saveWith({"txtSize=8"});
        const Rows rows = characteristics();
        QCOMPARE(rows.size(), 2);
        // South's row comes first because it was inserted first. It is updated in place rather
        // than added, and its Legal is emptied.
        QCOMPARE(rows[0].value("PastureIndex").toLongLong(), w.p.south);
        QCOMPARE(rows[0].value("Size").toDouble(), 8.0);
        QVERIFY(rows[0].isNull("Legal"));
        QCOMPARE(rows[1].value("PastureIndex").toLongLong(), w.p.north);
        QCOMPARE(rows[1].value("Size").toDouble(), 10.0);
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("letters in the size") << QStringList{"txtSize=ten"} << "Size must be a valid number!" << "txtSize";
        // Blanks alone are refused rather than read as empty.
        QTest::newRow("blanks only") << QStringList{"txtCapacitySeason=   "}
                                     << "Capacity Per Season must be a valid number!" << "txtCapacitySeason";
        QTest::newRow("a number and letters") << QStringList{"txtCapacityGrazing=12 AUMs"}
                                              << "Capacity Per Grazing must be a valid number!" << "txtCapacityGrazing";
        QTest::newRow("infinity") << QStringList{"txtNumGrazing=inf"} << "# of Grazings Per Season must be a valid number!"
                                  << "txtNumGrazing";
        // 1e400 is beyond any double.
        QTest::newRow("beyond any field") << QStringList{"txtSeqGrazing=1e400"}
                                          << "Sequence in Rotation must be a valid number!" << "txtSeqGrazing";
        QTest::newRow("not a number") << QStringList{"txtSeqGrazing=nan"}
                                      << "Sequence in Rotation must be a valid number!" << "txtSeqGrazing";
        // Only the first bad box in the window's order is reported, whatever order the entries
        // were typed in; "5" in Size is valid.
        QTest::newRow("two bad boxes: the first in order")
            << QStringList{"txtSeqGrazing=x", "txtCapacitySeason=y", "txtSize=5"}
            << "Capacity Per Season must be a valid number!" << "txtCapacitySeason";
    }

    void checksInOrder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        InfoWindow w;
        w.p.click(0);
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w.type(entries);
        QVERIFY(clickControl(w.save()));
        QCOMPARE(boxes.texts(), QStringList{message});
        // Each refusal shows a warning, puts focus on the bad box and writes nothing.
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(w.focused(), focus);
        QCOMPARE(characteristics().size(), 0);
        // The boxes keep the text as typed, blanks included.
        for (const QString &entry : entries) {
            const qsizetype equals = entry.indexOf('=');
            QCOMPARE(w.box(entry.left(equals))->text(), entry.mid(equals + 1));
        }
    }

    void pastureWithoutAKeyIsRefused()
    {
        InfoWindow w;
        // With tblPasture emptied the click finds no key for the pasture. The block answers that
        // failure with OK and ends before saveWith readies its own answer.
        DB.execute("DELETE FROM tblPasture");
        {
            ModalBoxes failure;
            failure.press(QMessageBox::Ok);
            w.p.click(0);
        }
        QCOMPARE(w.window->findChild<QLabel *>("lblPasture")->text(), QString());
        // Save can still be pressed but refuses with the map message instead of writing.
        QCOMPARE(w.saveWith({"txtSize=5"}), QStringList{"Please choose a pasture on the map."});
        QCOMPARE(characteristics().size(), 0);
    }

    void numbersInTheFarmersConventions_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        // Grouping commas are accepted on input, and the number is shown back without them.
        QTest::newRow("decimal point") << QLocale(QLocale::English, QLocale::UnitedStates) << "1,234.5" << 1234.5
                                       << "1234.5";
        // German conventions use a decimal comma, both typed and shown.
        QTest::newRow("decimal comma") << QLocale(QLocale::German) << "40,5" << 40.5 << "40,5";
        QTest::newRow("exponent") << QLocale::c() << "2.5e3" << 2500.0 << "2500";
        // Large numbers are shown without grouping or exponent.
        QTest::newRow("a hundred thousand") << QLocale::c() << "100000" << 100000.0 << "100000";
        QTest::newRow("a hundred thousand, decimal comma")
            << QLocale(QLocale::German) << "100000,25" << 100000.25 << "100000,25";
        QTest::newRow("below none") << QLocale::c() << "-3" << -3.0 << "-3";
    }

    void numbersInTheFarmersConventions()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        // Created before InfoWindow, so the window is built while these conventions are in force.
        DefaultLocale conventions(locale);
        InfoWindow w;
        w.p.click(0);
        QCOMPARE(w.saveWith({"txtSize=" + typed}), QStringList{"Pasture information saved successfully."});
        QCOMPARE(characteristics()[0].value("Size").toDouble(), stored);
        w.p.click(1);
        w.p.click(0);
        QCOMPARE(w.box("txtSize")->text(), shown);
        // What is shown saves back as the same number.
        w.saveWith({});
        QCOMPARE(characteristics()[0].value("Size").toDouble(), stored);
    }

    void aPointIsNoDecimalMarkWhereTheCommaIs()
    {
        DefaultLocale conventions{QLocale(QLocale::German)};
        InfoWindow w;
        w.p.click(0);
        // Under a decimal comma "40.5" is refused and nothing is stored.
        QCOMPARE(w.saveWith({"txtSize=40.5"}), QStringList{"Size must be a valid number!"});
        QCOMPARE(characteristics().size(), 0);
    }

    void textBoxesTakeNoMoreThanTheirLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        QTest::newRow("terrain") << "txtTerrain" << "Terrain" << 50;
        QTest::newRow("vegetation") << "txtVegetation" << "Vegetation" << 50;
        QTest::newRow("condition") << "txtCondition" << "Condition" << 50;
        QTest::newRow("owner") << "txtOwner" << "Owner" << 50;
        QTest::newRow("tenant") << "txtTenant" << "Tenant" << 255;
    }

    void textBoxesTakeNoMoreThanTheirLimit()
    {
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(int, limit);
        InfoWindow w;
        w.p.click(0);
        // limit − 1 letters and an apostrophe fill the box exactly, for Owner 49 + 1 = 50
        // characters; the apostrophe at the end also checks quoting in the stored text.
        const QString full = QString(limit - 1, 'a') + "'";
        // The box drops the three extra letters.
        QTest::keyClicks(w.box(name), full + "xyz");
        QCOMPARE(w.box(name)->text(), full);
        w.saveWith({});
        QCOMPARE(characteristics()[0].value(field).toString(), full);
    }

    // An emoji is two 16-bit units, a letter with its separate mark two
    // characters codes: across the limit neither is kept in part.
    void textBoxesKeepWholeCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // Where the cursor stands for the paste, -1 at the end.
        QTest::addColumn<int>("pasteAt");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        const QList<std::pair<const char *, int>> limits{
            {"Terrain", 50}, {"Vegetation", 50}, {"Condition", 50}, {"Owner", 50}, {"Tenant", 255}};
        // Four cases per text box, each built from limit − 1 letters.
        for (const auto &[field, limit] : limits) {
            const QString name = QString("txt") + field;
            const QString letters(limit - 1, 'a');
            // 49 letters and a two-unit emoji make 51 units against a limit of 50, so the emoji is
            // dropped whole.
            QTest::addRow("%s, an emoji typed across the limit", field)
                << name << field << letters + "🐄" << -1 << "" << letters;
            // 48 letters and the emoji make exactly 50 units, so the emoji is kept.
            QTest::addRow("%s, an emoji typed up to the limit", field)
                << name << field << letters.mid(1) + "🐄" << -1 << "" << letters.mid(1) + "🐄";
            // A letter and its separate mark pasted after 49 letters would make 51 units, so
            // neither is kept, not even the bare letter.
            QTest::addRow("%s, a letter with a separate mark pasted across the limit", field)
                << name << field << letters << -1 << "e\u0328" << letters;
            // "ab" and limit − 4 letters make limit − 2 units, so only one emoji fits between 'a'
            // and 'b': for Owner 48 + 2 = 50.
            QTest::addRow("%s, two emoji pasted in the middle", field)
                << name << field << "ab" + letters.mid(3) << 1 << "🐄🐄" << "a🐄b" + letters.mid(3);
        }
    }

    void textBoxesKeepWholeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, pasteAt);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        InfoWindow w;
        w.p.click(0);
        typeText(w.box(name), typed);
        // Home and then pasteAt presses of Right place the cursor; at 1 it sits between 'a' and
        // 'b'.
        if (pasteAt >= 0) {
            QTest::keyClick(w.box(name), Qt::Key_Home);
            for (int i = 0; i < pasteAt; ++i)
                QTest::keyClick(w.box(name), Qt::Key_Right);
        }
        if (!pasted.isEmpty())
            pasteText(w.box(name), pasted);
        QCOMPARE(w.box(name)->text(), kept);
        QCOMPARE(w.saveWith({}), QStringList{"Pasture information saved successfully."});
        // The bytes stored are the kept text's UTF-8, nothing that is no text.
        QCOMPARE(DB.first(QString("SELECT CAST(%1 AS BLOB) FROM tblPasture_Characteristics").arg(field))
                     .value(0)
                     .toByteArray(),
                 kept.toUtf8());
    }
};

VERDANTA_TEST(PastureInfo)
#include "tst_pasture_info.moc"
