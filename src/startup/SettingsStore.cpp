/*
 * Keeps the program's options as rows of tblRegistry in the main database DB, each found by its
 * section and key. GetDBSetting and SaveDBSetting show any EngineError in a message box and carry
 * on, while ReadScrambledSetting lets it through to the caller. Scrambled values are XORed
 * character by character with ScrambleKey, so one call both scrambles and unscrambles, and
 * ScrambleKey must be set before any of them is used. InitDefaultSettings and TakeInBackupSettings
 * write only keys that read back empty.
 */
#include "startup/SettingsStore.h"
#include "startup/Globals.h"
#include "startup/Helpers.h"

#include "platform/Dialogs.h"
#include "platform/InstallConfig.h"

namespace {

// Also the test in SaveDBSetting that decides between an insert and an update.
const char *const SelectSetting = "SELECT * FROM tblRegistry WHERE [Section] = ? AND [Key] = ?";

void showStoreError(const EngineError &e)
{
    MsgBox(nullptr, "Error: " + e.text() + " [" + QString::number(e.number()) + "].");
}

struct Default
{
    QString key;
    QString value;
    // Whether InitDefaultSettings stores the value through ScrambleText with ScrambleKey.
    bool scrambled;
};

// Without the maker's web server the page has no address: the setting stays
// empty, so that a later start with a configured server writes it.
QString onlineHelpIndexPage()
{
    const QString server = InstallConfig::helpWebServer();
    return server.isEmpty() ? QString() : server + "/help/verdanta/index.htm?";
}

QList<Default> defaults()
{
    return {
        {SettingKey::AppMode, "Independent", false},
        {"UpdateURL", InstallConfig::transferHost(), true},
        {"UpdateID", InstallConfig::transferUser(), true},
        {"UpdatePW", InstallConfig::transferPassword(), true},
        {"UpdateDir", "update/selworth/", true},
        {"OnlineHelpIndexPage", onlineHelpIndexPage(), true},
        {SettingKey::ShowBoxes, "True", false},
        {SettingKey::Unit, "Acre", false},
    };
}

QString readDBSetting(const QString &section, const QString &key)
{
    const Rows rows = DB.query(SelectSetting, {section, key});
    if (rows.isEmpty())
        return {};
    // Only the first matching row counts; a missing row and a null Value both give an empty
    // string.
    return NullToBlank(rows.first().value("Value")).toString();
}

} // namespace

QString GetDBSetting(const QString &section, const QString &key)
{
    try {
        return readDBSetting(section, key);
    } catch (const EngineError &e) {
        showStoreError(e);
        return {};
    }
}

void SaveDBSetting(const QString &section, const QString &key, const QString &value)
{
    try {
        // A blank value is stored as null, which readDBSetting gives back as an empty string.
        const QVariant stored = BlankToNull(value);
        // Inserts when no row matches, otherwise updates every row for that section and key.
        if (DB.query(SelectSetting, {section, key}).isEmpty())
            DB.insert("tblRegistry", {"Section", "Key", "Value"}, {section, key, stored});
        else
            DB.execute("UPDATE tblRegistry SET [Value] = ? WHERE [Section] = ? AND [Key] = ?", {stored, section, key});
    } catch (const EngineError &e) {
        showStoreError(e);
    }
}

// The result has the text's length; character j is XORed with key character j mod the key's size,
// so with a 6-character key the seventh character uses the first again. Since (x ^ k) ^ k == x,
// applying it twice restores the text. The key must not be empty.
QString ScrambleText(const QString &text, const QString &key)
{
    QString result(text.size(), QChar());
    for (qsizetype j = 0; j < text.size(); ++j)
        result[j] = QChar(text[j].unicode() ^ key[j % key.size()].unicode());
    return result;
}

void InitDefaultSettings()
{
    for (const Default &d : defaults()) {
        // A value already held, by the farmer or an earlier start, is kept.
        if (!GetDBSetting(d.key).isEmpty())
            continue;
        SaveDBSetting(d.key, d.scrambled ? ScrambleText(d.value, ScrambleKey) : d.value);
    }
}

void TakeInBackupSettings()
{
    const QList<Default> backup{
        {"BackupURL", InstallConfig::backupUrl(), true},
        {"InstallationID", InstallConfig::installationId(), true},
    };
    for (const Default &d : backup)
        if (!d.value.isEmpty() && GetDBSetting(d.key).isEmpty())
            SaveScrambledSetting(d.key, d.value);
}

QString GetScrambledSetting(const QString &key)
{
    return ScrambleText(GetDBSetting(key), ScrambleKey);
}

QString ReadScrambledSetting(const QString &key)
{
    // Calls readDBSetting directly, so a failed read throws instead of showing a message.
    return ScrambleText(readDBSetting(SettingKey::Section, key), ScrambleKey);
}

void SaveScrambledSetting(const QString &key, const QString &plainValue)
{
    SaveDBSetting(key, ScrambleText(plainValue, ScrambleKey));
}
