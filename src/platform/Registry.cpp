/*
 * Emulates a registry in one system-scope INI file: each key is a group under its root's name,
 * marked as existing by a ".key" entry, and each value is text tagged with its type ("sz:" or
 * "dword:"). Reads and writes check that marker first, so a value is only read from or written to
 * a key whose marker exists, as CreateRegKey sets it.
 */
#include "platform/Registry.h"

#include <QSettings>

namespace {

// The marker that makes a key exist without any value in it.
const QString KeyMarker = QStringLiteral(".key");

// Every root gives the same group name, as RegRoot has a single member.
QString rootName(RegRoot) { return QStringLiteral("HKEY_CLASSES_ROOT"); }

QString group(const RegKey &key)
{
    // Backslashes become slashes so that QSettings nests the key as groups: "A\B" under
    // ClassesRoot becomes "HKEY_CLASSES_ROOT/A/B".
    QString path = key.path;
    path.replace('\\', '/');
    return rootName(key.root) + "/" + path;
}

QString entry(const QString &valueName)
{
    return valueName.isEmpty() ? QStringLiteral("(Default)") : valueName;
}

QSettings machineStore()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, "Verdanta", "registry");
}

bool keyExists(QSettings &store, const RegKey &key)
{
    return store.contains(group(key) + "/" + KeyMarker);
}

} // namespace

void CreateRegKey(const QString &subKey, RegRoot root)
{
    QSettings store = machineStore();
    QString path;
    // Each ancestor gets its own marker: "A\B\C" marks "A", "A/B" and "A/B/C", and empty parts
    // from doubled or trailing separators are skipped.
    for (const QString &part : QString(subKey).replace('\\', '/').split('/', Qt::SkipEmptyParts)) {
        path += (path.isEmpty() ? "" : "/") + part;
        if (!keyExists(store, {root, path}))
            store.setValue(group({root, path}) + "/" + KeyMarker, true);
    }
    store.sync();
}

QVariant ReadRegValue(RegRoot root, const QString &subKey, const QString &valueName)
{
    QVariant value;
    // Goes through QueryRegValue, so a missing key, a missing value or an untagged one leaves the
    // QVariant invalid.
    QueryRegValue({root, subKey}, valueName, value);
    return value;
}

void WriteRegValue(RegRoot root, const QString &subKey, const QString &valueName, const QVariant &value, int valueType)
{
    SetRegValue({root, subKey}, valueName, valueType, value);
}

long QueryRegValue(const RegKey &key, const QString &valueName, QVariant &value)
{
    QSettings store = machineStore();
    const QString name = group(key) + "/" + entry(valueName);
    if (!keyExists(store, key) || !store.contains(name))
        return ERROR_FILE_NOT_FOUND;
    const QString stored = store.value(name).toString();
    if (stored.startsWith("sz:")) {
        value = stored.mid(3);
        return ERROR_SUCCESS;
    }
    if (stored.startsWith("dword:")) {
        value = stored.mid(6).toUInt();
        return ERROR_SUCCESS;
    }
    return -1;
}

long SetRegValue(const RegKey &key, const QString &valueName, int valueType, const QVariant &value)
{
    QSettings store = machineStore();
    if (!keyExists(store, key))
        return ERROR_FILE_NOT_FOUND;
    const QString name = group(key) + "/" + entry(valueName);
    QString stored;
    if (valueType == REG_SZ)
        stored = "sz:" + value.toString();
    else if (valueType == REG_DWORD)
        stored = "dword:" + QString::number(value.toUInt());
    else
        return ERROR_SUCCESS;
    // The same value is not written again (the start records the version each time).
    if (store.contains(name) && store.value(name).toString() == stored)
        return ERROR_SUCCESS;
    store.setValue(name, stored);
    store.sync();
    // Any status the sync leaves other than NoError, such as a file this account may not write, is
    // reported as access denied.
    return store.status() == QSettings::NoError ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
