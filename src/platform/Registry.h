#pragma once

#include <QString>
#include <QVariant>

// Machine-wide registry keys and values, kept in a system-scope settings file.
// Values are texts (REG_SZ) or 32-bit numbers (REG_DWORD); a value name of ""
// is the key's default value.
enum class RegRoot { ClassesRoot };

constexpr int REG_SZ = 1;
constexpr int REG_DWORD = 4;
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;

struct RegKey
{
    RegRoot root;
    QString path;
};

void CreateRegKey(const QString &subKey, RegRoot root);
// The value (text or number), or an invalid QVariant when the key or value is missing.
QVariant ReadRegValue(RegRoot root, const QString &subKey, const QString &valueName);
void WriteRegValue(RegRoot root, const QString &subKey, const QString &valueName, const QVariant &value, int valueType);

// 0 on success, the system's code when the key or value is missing, -1 for a
// value of another type; the out value is left alone unless the read succeeds.
long QueryRegValue(const RegKey &key, const QString &valueName, QVariant &value);
// 0 on success; a type other than REG_SZ and REG_DWORD writes nothing and gives 0.
long SetRegValue(const RegKey &key, const QString &valueName, int valueType, const QVariant &value);
