#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

// Null and blank: optional fields are stored as Null, shown as "".
QVariant NullToBlank(const QVariant &value);
QVariant BlankToNull(const QVariant &value);

// The folder that stands in for the Windows folder, ending with "/".
QString GetWindowsDir();

// The files of one folder (no sub-folders) whose names match the pattern.
QStringList FindFiles(const QString &pattern, const QString &folder);
QString AddBackslash(const QString &path);
QString TrimAtNull(const QString &text);

// Window places, per user, in twips, by the window's objectName.
void RestoreWindowPlace(QWidget *window);
void SaveWindowPlace(QWidget *window);
