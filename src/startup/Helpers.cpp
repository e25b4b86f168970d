/*
 * Small shared helpers. They turn null values into blanks and back, build folder paths ending in
 * "/", list one folder's files by a wildcard pattern, and keep window places between runs. Window
 * places are stored per user, in twips, under the window's objectName joined with "Left", "Top",
 * "Width" or "Height". A static table decides which windows keep a position, a size or both.
 * Windows missing from the table are ignored by both RestoreWindowPlace and SaveWindowPlace.
 */
#include "startup/Helpers.h"

#include "platform/Dialogs.h"
#include "platform/InstallConfig.h"
#include "platform/ProgramFolder.h"
#include "platform/UserSettings.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QWidget>

#include <algorithm>

QVariant NullToBlank(const QVariant &value)
{
    // Only null becomes an empty string. Any other value, such as 0 or false, passes unchanged.
    return value.isNull() ? QVariant(QString()) : value;
}

QVariant BlankToNull(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Only an empty string becomes null. A string of blanks, or an empty value of another type, is
    // kept.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return {};
    return value;
}

QString GetWindowsDir()
{
    // A configured folder wins. When none is configured, the "windows" folder under the program's
    // path is used.
    const QString configured = InstallConfig::windowsFolder();
    return AddBackslash(configured.isEmpty() ? programPath("windows") : configured);
}

QString AddBackslash(const QString &path)
{
    // A forward slash is added despite the name: "data" becomes "data/", and "data/" is left as it
    // is.
    return path.endsWith('/') ? path : path + '/';
}

QString TrimAtNull(const QString &text)
{
    // Everything from the first NUL character on is dropped: "abc", NUL, "def" gives "abc".
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QStringList FindFiles(const QString &pattern, const QString &folder)
{
    const QString dir = AddBackslash(folder.isEmpty() ? QDir::currentPath() : folder);
    QStringList found;
    // A pattern without "*" finds nothing, so an exact file name gives an empty list.
    if (!pattern.contains('*'))
        return found;
    // Only the last three characters are compared, ignoring case. For "*.mdb", both "x.MDB" and
    // "xmdb" match.
    const QString ending = pattern.right(3);
    const QDir listing(dir);
    for (const QFileInfo &entry : listing.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        const QString name = TrimAtNull(entry.fileName());
        // This skips "." and "..", and also every other name that starts with a dot.
        if (name.startsWith('.'))
            continue;
        if (entry.isDir()) {
            // Directories are never listed. Pending events are processed on each one so the window
            // stays responsive.
            QCoreApplication::processEvents();
            continue;
        }
        // A pattern containing "*.*" anywhere matches every file.
        if (pattern.contains("*.*") || name.right(3).compare(ending, Qt::CaseInsensitive) == 0)
            found << dir + name;
    }
    return found;
}

namespace {

// Whether the window keeps its position and its size, with the default values in twips.
struct WindowPlace
{
    bool keepsPosition;
    bool keepsSize;
    int left, top, width, height;
};

const QHash<QString, WindowPlace> &windowPlaces()
{
    // Windows without a size keep their designed or computed size; those
    // without a position open centred on the screen.
    static const QHash<QString, WindowPlace> places = {
        {"frmMain", {true, false, 0, 0, 0, 0}},
        {"frmEdit", {true, true, 0, 0, 4830, 4110}},
        {"frmMovement", {true, false, 0, 0, 0, 0}},
        {"frmMovement2", {true, true, 0, 0, 8895, 4785}},
        {"frmAddAnimals", {true, true, 0, 0, 3900, 3495}},
        {"frmRemoveAnimals", {true, true, 0, 0, 5370, 4785}},
        {"frmPastureInfo", {true, true, 0, 0, 4800, 5775}},
        {"frmSummary", {true, true, 0, 0, 8355, 8730}},
        {"frmObservations", {true, true, 0, 0, 5355, 5130}},
        {"frmObject_Act", {true, true, 0, 0, 5310, 4650}},
        {"frmObjects", {true, true, 0, 0, 11280, 4485}},
        {"frmAnimalTypes", {false, true, 0, 0, 3240, 4260}},
        {"frmObservationTypes", {false, true, 0, 0, 3240, 4260}},
        {"frmObjectTypes", {false, true, 0, 0, 3240, 4260}},
    };
    return places;
}

// A value that reads as no whole number stands for the default.
int placeValue(const QString &window, const char *key, int defaultValue)
{
    bool number = false;
    // The key is the window name joined with the field, for example "frmEditWidth". The default is
    // passed as text, so a missing key reads as the default.
    const int value = GetSetting(appTitle(), "Setting", window + key, QString::number(defaultValue)).toInt(&number);
    return number ? value : defaultValue;
}

void savePlaceValue(const QString &window, const char *key, int value)
{
    SaveSetting(appTitle(), "Setting", window + key, QString::number(value));
}

} // namespace

// A place kept from another screen, or written by hand, may not fit this
// screen: a size of nothing is the default, a size the screen cannot hold is
// cut to it, and the window is moved onto it.
void RestoreWindowPlace(QWidget *window)
{
    const QString name = window->objectName();
    const auto place = windowPlaces().constFind(name);
    if (place == windowPlaces().constEnd())
        return;
    const QRect screen = availableScreenTwips(window);
    QSize outer = Twips::fromPx(window->frameGeometry().size());
    if (place->keepsSize) {
        outer = {placeValue(name, "Width", place->width), placeValue(name, "Height", place->height)};
        // A zero or negative width or height replaces both with the defaults. boundedTo then caps
        // each side on its own: 20000 by 4000 on a screen 15000 twips wide becomes 15000 by 4000.
        if (outer.width() <= 0 || outer.height() <= 0)
            outer = {place->width, place->height};
        outer = outer.boundedTo(screen.size());
        setOuterSizeTwips(window, outer);
    }
    if (!place->keepsPosition) {
        // This happens after any size is set, so centring uses the restored size.
        centreOnScreen(window);
        return;
    }
    const QPoint at =
        onScreenTwips(window, {placeValue(name, "Left", place->left), placeValue(name, "Top", place->top)}, outer);
    setOuterPosTwips(window, at.x(), at.y());
}

void SaveWindowPlace(QWidget *window)
{
    const QString name = window->objectName();
    const auto place = windowPlaces().constFind(name);
    // Nothing is saved unless isNormalState holds for the window.
    if (place == windowPlaces().constEnd() || !isNormalState(window))
        return;
    const QRect frame = window->frameGeometry();
    if (place->keepsPosition) {
        // Pixels are turned into twips here, matching what RestoreWindowPlace reads back.
        savePlaceValue(name, "Left", Twips::fromPx(frame.x()));
        savePlaceValue(name, "Top", Twips::fromPx(frame.y()));
    }
    if (place->keepsSize) {
        savePlaceValue(name, "Width", Twips::fromPx(frame.width()));
        savePlaceValue(name, "Height", Twips::fromPx(frame.height()));
    }
}
