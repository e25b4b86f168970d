/*
 * Tests the settings kept as Section/Key/Value rows in tblRegistry: plain reads and saves through
 * GetDBSetting and SaveDBSetting, scrambled settings through ScrambleText, and the defaults that
 * InitDefaultSettings writes. The two helpers read rows of the Setting section straight through
 * the global DB, so each test checks what the store really wrote rather than only what it reads
 * back. Defaults must fill only keys with no row or a Null value. An engine failure must show a
 * message box and let the caller go on.
 */
#include "ModalBoxes.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QTest>

namespace {
// Counts the rows for one key of the Setting section; a count of 1 after two saves proves the
// second save changed the row instead of adding a duplicate.
int registryRows(const QString &key)
{
    return DB.query("SELECT * FROM tblRegistry WHERE [Section] = ? AND [Key] = ?", {"Setting", key}).size();
}

// Reads the raw stored value without going through GetDBSetting, so a Null can be told from an
// empty string and a scrambled value is seen as it lies in the table.
QVariant storedValue(const QString &key)
{
    return DB.first("SELECT [Value] FROM tblRegistry WHERE [Section] = ? AND [Key] = ?", {"Setting", key}).value("Value");
}
}

class SettingsStore : public QObject
{
    Q_OBJECT
private slots:
    void missingKeyReadsEmptyAndAddsNoRow()
    {
        TestFolder folder;
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), QString());
        // A read of a missing key must not create its row.
        QCOMPARE(DB.query("SELECT * FROM tblRegistry").size(), 0);
    }

    void emptyValueIsStoredAsNull_data()
    {
        QTest::addColumn<QString>("before");
        // A null QString here means no row is saved beforehand; "5/1/2024" first stores a value
        // that the empty save must then overwrite.
        QTest::newRow("no row yet") << QString();
        QTest::newRow("row with a value") << "5/1/2024";
    }

    void emptyValueIsStoredAsNull()
    {
        QFETCH(QString, before);
        TestFolder folder;
        if (!before.isNull())
            SaveDBSetting("Setting", "StartDateSeason", before);
        SaveDBSetting("Setting", "StartDateSeason", "");
        QCOMPARE(registryRows("StartDateSeason"), 1);
        // An empty string is kept as Null, not as '', yet reads back as an empty QString either
        // way.
        QVERIFY(storedValue("StartDateSeason").isNull());
        QCOMPARE(GetDBSetting("Setting", "StartDateSeason"), QString());
    }

    void savingAgainChangesTheOneRow()
    {
        TestFolder folder;
        SaveDBSetting("Setting", "Unit", "Acre");
        SaveDBSetting("Setting", "Unit", "Hect");
        QCOMPARE(registryRows("Unit"), 1);
        QCOMPARE(GetDBSetting("Setting", "Unit"), QString("Hect"));
        // The same key in another section is another setting.
        SaveDBSetting("Other", "Unit", "Acre");
        QCOMPARE(GetDBSetting("Setting", "Unit"), QString("Hect"));
        QCOMPARE(GetDBSetting("Other", "Unit"), QString("Acre"));
    }

    void scramblingTwiceGivesTheTextBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty text") << QString() << "MR$kQ9";
        QTest::newRow("shorter than the key") << "ftp" << "MR$kQ9";
        QTest::newRow("longer than the key") << "update/selworth/" << "MR$kQ9";
        // Positions 1, 2 and 5 ("M", "R", "$") equal the key's characters there, so those three
        // scramble to code 0.
        QTest::newRow("characters equal to the key's") << "xMRzz$" << "aMRbc$";
        // All 256 codes from 0 to 255, to show the output stays within 0..255 whatever the input
        // code.
        QString everyCode;
        for (int code = 0; code <= 255; ++code)
            everyCode += QChar(code);
        QTest::newRow("every character code") << everyCode << "MR$kQ9";
    }

    void scramblingTwiceGivesTheTextBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        const QString scrambled = ScrambleText(text, key);
        QCOMPARE(scrambled.size(), text.size());
        // The key repeats along the text: position j uses key character j % key.size(), so with a
        // six-character key, position 7 uses key character 1.
        for (qsizetype j = 0; j < text.size(); ++j) {
            QVERIFY(scrambled[j].unicode() <= 255);
            // A text character equal to its key character becomes code 0.
            if (text[j] == key[j % key.size()])
                QCOMPARE(scrambled[j].unicode(), ushort(0));
        }
        // Only the empty text may come back unchanged, since it scrambles to an empty text.
        if (!text.isEmpty())
            QVERIFY(scrambled != text);
        // Scrambling with the same key is its own inverse.
        QCOMPARE(ScrambleText(scrambled, key), text);
    }

    void scrambledValueSurvivesTheStore()
    {
        TestFolder folder;
        // "M" is the first key character, so the stored value begins with code 0.
        const QString plain = "Mpass,word|with every sort of character: \"'\t#";
        SaveScrambledSetting("UpdatePW", plain);
        const QString stored = storedValue("UpdatePW").toString();
        QCOMPARE(stored.size(), plain.size());
        QCOMPARE(stored[0].unicode(), ushort(0));
        // The plain words of the secret must not be readable in the stored value.
        QVERIFY(!stored.contains("pass"));
        QCOMPARE(GetScrambledSetting("UpdatePW"), plain);
    }

    void freshDatabaseGetsTheEightDefaults()
    {
        TestFolder folder;
        // The config gives host, user, password and help web server; UpdateDir gets its value
        // without any config entry.
        folder.setConfig("Transfer/Host", "ftp.downland.test");
        folder.setConfig("Transfer/User", "ewe1982");
        folder.setConfig("Transfer/Password", "s3cret,pw");
        folder.setConfig("Help/WebServer", "http://help.downland.test");
        InitDefaultSettings();
        // Eight rows: AppMode, ShowBoxes, Unit, UpdateURL, UpdateID, UpdatePW, UpdateDir and
        // OnlineHelpIndexPage.
        QCOMPARE(DB.query("SELECT * FROM tblRegistry").size(), 8);
        QCOMPARE(GetDBSetting("Setting", "AppMode"), QString("Independent"));
        QCOMPARE(GetDBSetting("Setting", "ShowBoxes"), QString("True"));
        QCOMPARE(GetDBSetting("Setting", "Unit"), QString("Acre"));
        QCOMPARE(GetScrambledSetting("UpdateURL"), QString("ftp.downland.test"));
        QCOMPARE(GetScrambledSetting("UpdateID"), QString("ewe1982"));
        QCOMPARE(GetScrambledSetting("UpdatePW"), QString("s3cret,pw"));
        QCOMPARE(GetScrambledSetting("UpdateDir"), QString("update/selworth/"));
        // The help page is the web server with "/help/verdanta/index.htm?" appended.
        QCOMPARE(GetScrambledSetting("OnlineHelpIndexPage"),
                 QString("http://help.downland.test/help/verdanta/index.htm?"));
        // The scrambled ones do not stand in the file as plain text.
        QCOMPARE(storedValue("UpdateDir").toString(), ScrambleText("update/selworth/", ScrambleKey));
        // Keys with no default get no row at all, not even a Null one.
        for (const char *none : {"StartDateSeason", "Latitude", "Longitude", "BackupURL", "InstallationID"})
            QCOMPARE(registryRows(none), 0);
    }

    void helpPageWaitsForItsWebServer()
    {
        TestFolder folder;
        folder.setConfig("Help/WebServer", "");
        InitDefaultSettings();
        QCOMPARE(GetScrambledSetting("OnlineHelpIndexPage"), QString());

        folder.setConfig("Help/WebServer", "http://help.downland.test");
        // A second run fills the page once a web server is set, so the empty page left by the
        // first run does not count as a chosen value.
        InitDefaultSettings();
        QCOMPARE(GetScrambledSetting("OnlineHelpIndexPage"),
                 QString("http://help.downland.test/help/verdanta/index.htm?"));
    }

    void defaultsLeaveChosenValuesAlone_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("unit chosen by the farmer") << "Unit" << QVariant("Hect") << QVariant("Hect");
        QTest::newRow("borders switched off") << "ShowBoxes" << QVariant("False") << QVariant("False");
        QTest::newRow("linking mode") << "AppMode" << QVariant("Linking") << QVariant("Linking");
        // Plain text in a scrambled key is kept as it stands, neither replaced nor scrambled
        // again.
        QTest::newRow("scrambled value typed as plain text")
            << "UpdateDir" << QVariant("update/other/") << QVariant("update/other/");
        // A Null season start stays Null, because that key has no default to put there.
        QTest::newRow("cleared season start") << "StartDateSeason" << QVariant() << QVariant();
        QTest::newRow("backup address of the installation")
            << "BackupURL" << QVariant(ScrambleText("ftp.backup.test", "MR$kQ9"))
            << QVariant(ScrambleText("ftp.backup.test", "MR$kQ9"));
        // A Null Unit or AppMode counts as unset and gets its default.
        QTest::newRow("unit left Null") << "Unit" << QVariant() << QVariant("Acre");
        QTest::newRow("mode left Null") << "AppMode" << QVariant() << QVariant("Independent");
    }

    void defaultsLeaveChosenValuesAlone()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, after);
        TestFolder folder;
        // Inserted directly rather than through SaveDBSetting, so a Null value can be stored as it
        // is.
        DB.insert("tblRegistry", {"Section", "Key", "Value"}, {"Setting", key, stored});
        InitDefaultSettings();
        QCOMPARE(registryRows(key), 1);
        const QVariant value = storedValue(key);
        // Null is compared first, because toString would make Null and an empty string look alike.
        QCOMPARE(value.isNull(), after.isNull());
        if (!after.isNull())
            QCOMPARE(value.toString(), after.toString());
    }

    void plainTextInAScrambledSettingReadsAsOtherCharacters()
    {
        TestFolder folder;
        // The plain save leaves the text unscrambled, and the defaults keep it as it is; the
        // scrambled read then turns it into other characters of the same length.
        SaveDBSetting("Setting", "UpdateDir", "update/other/");
        InitDefaultSettings();
        const QString read = GetScrambledSetting("UpdateDir");
        QCOMPARE(read.size(), QString("update/other/").size());
        QVERIFY(read != "update/other/");
        QVERIFY(read != "update/selworth/");
    }

    void engineFailureIsShownAndTheCallerGoesOn()
    {
        TestFolder folder;
        SaveDBSetting("Setting", "Unit", "Hect");
        // With the table gone, every engine call on a setting fails.
        DB.execute("DROP TABLE tblRegistry");
        ModalBoxes boxes;
        // One Ok is queued for each of the two failing calls; the read still returns an empty
        // string and the save returns normally.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        QCOMPARE(GetDBSetting("Setting", "Unit"), QString());
        SaveDBSetting("Setting", "Unit", "Acre");
        QCOMPARE(boxes.texts().size(), 2);
        for (const QString &text : boxes.texts()) {
            // Each box reads "Error: ", then the engine's text naming the table, then " [3000].".
            QVERIFY2(text.startsWith("Error: ") && text.endsWith(" [3000]."), qPrintable(text));
            QVERIFY2(text.contains("tblRegistry"), qPrintable(text));
        }
        // Both failure boxes show no icon.
        QCOMPARE(boxes.icons(), (QList<QMessageBox::Icon>{QMessageBox::NoIcon, QMessageBox::NoIcon}));
    }

    void failingDefaultsTryEveryKey()
    {
        TestFolder folder;
        DB.execute("DROP TABLE tblRegistry");
        ModalBoxes boxes;
        // Sixteen answers are queued so that no box is left waiting.
        for (int i = 0; i < 16; ++i)
            boxes.press(QMessageBox::Ok);
        InitDefaultSettings();
        // Each of the eight keys fails once when read and once when written.
        QCOMPARE(boxes.texts().size(), 16);
        // Every queued answer was used, so the defaults went on past each failure.
        QVERIFY(boxes.allAnswered());
    }
};

VERDANTA_TEST(SettingsStore)
#include "tst_settings_store.moc"
