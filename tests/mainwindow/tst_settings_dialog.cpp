/*
 * Tests two things: the free-text date reader (IsDate, DateValue and DateTimeValue) over fixed
 * forms and over every locale Qt knows, and the frmSettings dialog that loads and saves five keys
 * of the Setting section in tblRegistry. Each dialog test makes a TestFolder, seeds keys with
 * store(), builds the dialog and then queues turns with ModalBoxes: atDialog handlers act on the
 * dialog once exec() runs, and press() answers the message boxes in between. After exec() returns,
 * stored() reads the five keys back, telling a missing row from Null, so a test can see what OK
 * saved, what Cancel left alone and which keys a refused OK had already written.
 */
#include "DefaultLocale.h"
#include "ModalBoxes.h"
#include "OnScreen.h"
#include "TestFolder.h"
#include "TestRegistry.h"

#include "windowkit/SharedState.h"
#include "mainwindow/frmSettings.h"
#include "startup/DateText.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

class SeasonDateText : public QObject
{
    Q_OBJECT
private slots:
    // Accepted rows cover numeric forms with slash, hyphen or full stop, year-first and month-name
    // forms, and missing years. Two-digit years up to 29 read as 20xx and from 30 as 19xx, in
    // numeric and month-name forms alike. Rows with an invalid QDate must be refused.
    void readsAsADate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        const QDate march1(2026, 3, 1);
        QTest::newRow("m/d/yyyy") << "3/1/2026" << march1;
        QTest::newRow("mm/dd/yyyy") << "03/01/2026" << march1;
        QTest::newRow("hyphens") << "3-1-2026" << march1;
        QTest::newRow("full stops") << "3.1.2026" << march1;
        QTest::newRow("two-digit year 26") << "3/1/26" << march1;
        QTest::newRow("two-digit year 95") << "3/1/95" << QDate(1995, 3, 1);
        QTest::newRow("two-digit year 29, the last of 2000 on") << "3/1/29" << QDate(2029, 3, 1);
        QTest::newRow("two-digit year 30, the first of 1930 on") << "3/1/30" << QDate(1930, 3, 1);
        QTest::newRow("month name, two-digit year 29") << "1-Mar-29" << QDate(2029, 3, 1);
        QTest::newRow("month name, two-digit year 30") << "1-Mar-30" << QDate(1930, 3, 1);
        QTest::newRow("last day of the year") << "12/31/2025" << QDate(2025, 12, 31);
        QTest::newRow("29 February of a leap year") << "2/29/2024" << QDate(2024, 2, 29);
        QTest::newRow("ISO") << "2026-03-01" << march1;
        QTest::newRow("year first with slashes") << "2026/3/1" << march1;
        QTest::newRow("month name first") << "March 1, 2026" << march1;
        QTest::newRow("month name in small letters") << "march 1 2026" << march1;
        QTest::newRow("short month name") << "Mar 1, 2026" << march1;
        QTest::newRow("short month name with full stop") << "Mar. 1, 2026" << march1;
        QTest::newRow("day first, short month") << "1 Mar 2026" << march1;
        QTest::newRow("day first, full month") << "1 March 2026" << march1;
        QTest::newRow("day-month-year with hyphens") << "01-Mar-26" << march1;
        QTest::newRow("Sept") << "Sept 9, 2026" << QDate(2026, 9, 9);
        QTest::newRow("blanks around") << "  3/1/2026 " << march1;
        // Taken from the clock, because text with no year is expected to read as a date in the
        // current year.
        const int thisYear = QDate::currentDate().year();
        QTest::newRow("month and day, this year") << "3/1" << QDate(thisYear, 3, 1);
        QTest::newRow("month and day with a hyphen") << "12-31" << QDate(thisYear, 12, 31);
        QTest::newRow("month name and day, this year") << "March 1" << QDate(thisYear, 3, 1);
        QTest::newRow("day and short month, this year") << "1 Mar" << QDate(thisYear, 3, 1);

        // Refused rows: impossible days or months, a day written before the month, full stops
        // without a year, three-digit years, extra fields, mixed separators, numbers split only by
        // blanks, unknown month names and month with year but no day.
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("a word") << "spring" << QDate();
        QTest::newRow("30 February") << "2/30/2026" << QDate();
        QTest::newRow("29 February of a common year") << "2/29/2025" << QDate();
        QTest::newRow("day before month") << "13/1/2026" << QDate();
        QTest::newRow("month 31") << "31/31/2014" << QDate();
        QTest::newRow("month 0") << "0/1/2026" << QDate();
        QTest::newRow("month 13 without a year") << "13/1" << QDate();
        QTest::newRow("day 32 without a year") << "1/32" << QDate();
        QTest::newRow("month and day with full stops") << "3.1" << QDate();
        QTest::newRow("three-digit year") << "3/1/202" << QDate();
        QTest::newRow("four numbers") << "3/1/2026/4" << QDate();
        QTest::newRow("mixed separators") << "3/1-2026" << QDate();
        QTest::newRow("numbers apart") << "3 1 2026" << QDate();
        QTest::newRow("unknown month") << "Smarch 1, 2026" << QDate();
        QTest::newRow("day 32") << "March 32, 2026" << QDate();
        QTest::newRow("month and year only") << "March 2026" << QDate();
    }

    // IsDate must be true exactly when the expected date is valid, and DateValue must return that
    // date, or an invalid QDate when the text is refused.
    void readsAsADate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(IsDate(text), date.isValid());
        QCOMPARE(DateValue(text), date);
    }

    // Every locale Qt knows: what the program shows, in the locale's short
    // form and in the grid's form with a time of day, reads back as shown.
    void shownDatesReadBackInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        // seen keeps one row per language, script and territory code triple, so no two rows share
        // a name.
        QSet<QString> seen;
        for (const QLocale &locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString name = QLocale::languageToCode(locale.language()) + "_"
                                 + QLocale::scriptToCode(locale.script()) + "_"
                                 + QLocale::territoryToCode(locale.territory());
            if (!seen.contains(name)) {
                seen.insert(name);
                QTest::newRow(qPrintable(name)) << locale;
            }
        }
    }

    void shownDatesReadBackInEveryLocale()
    {
        QFETCH(QLocale, locale);
        // Held for the whole body, so each form below is built and read back while the row's
        // locale is in place.
        DefaultLocale conventions(locale);
        for (const QDate date : {QDate(2026, 3, 4), QDate(2026, 12, 11), QDate(1999, 7, 28)}) {
            // The locale's short form must read back as the same date; QVERIFY2 prints the text
            // when it does not.
            const QString shortForm = QLocale().toString(date, QLocale::ShortFormat);
            QVERIFY2(DateValue(shortForm) == date, qPrintable(shortForm));
            // Either side of noon, and the hour 12 of both halves of the day.
            for (const QTime time : {QTime(15, 45), QTime(0, 30), QTime(12, 15)}) {
                const QDateTime moment(date, time);
                // The grid form is NumericDateForm plus a 12-hour clock, so 00:30 shows as 12:30
                // AM and 12:15 as 12:15 PM; both must read back to the same hour.
                const QString gridForm = moment.toString(NumericDateForm() + " h:mm AP");
                QVERIFY2(DateTimeValue(gridForm) == moment, qPrintable(gridForm));
            }
            // NumericDateForm alone must round-trip too; a failure prints the form rather than the
            // date text.
            QVERIFY2(DateValue(date.toString(NumericDateForm())) == date, qPrintable(NumericDateForm()));
        }
    }

    // The locale's own form as the farmer types it: its marks, its blanks
    // and its digits, or without the marks after the last field.
    void typedInTheLocalesOwnForm_data()
    {
        // Each row gives a locale, the text typed under it and the expected date, or an invalid
        // date when it must be refused.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        const QDate march4(2026, 3, 4);
        const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
        QTest::newRow("hu_HU as shown") << hungarian << "2026. 03. 04." << march4;
        QTest::newRow("hu_HU without blanks") << hungarian << "2026.3.4" << march4;
        // The same date read without the trailing full stop the locale writes after the last
        // field.
        QTest::newRow("hu_HU without the last full stop") << hungarian << "2026. 03. 04" << march4;
        QTest::newRow("hu_HU, month 13") << hungarian << "2026. 13. 04." << QDate();
        const QLocale croatian(QLocale::Croatian, QLocale::Croatia);
        QTest::newRow("hr_HR as shown") << croatian << "04. 03. 2026." << march4;
        QTest::newRow("hr_HR, 11 December") << croatian << "11. 12. 2026." << QDate(2026, 12, 11);
        const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
        QTest::newRow("bg_BG with its year mark") << bulgarian << "4.03.26 г." << march4;
        QTest::newRow("bg_BG without it") << bulgarian << "4.03.2026" << march4;
        const QLocale egyptian(QLocale::Arabic, QLocale::Egypt);
        // Native digits with right-to-left marks must read the same as the ASCII-digit row that
        // follows.
        QTest::newRow("ar_EG in Arabic digits with direction marks")
            << egyptian << QString::fromUtf8("\u0664\u200f/\u0663\u200f/\u0662\u0660\u0662\u0666") << march4;
        QTest::newRow("ar_EG in ASCII digits") << egyptian << "4/3/2026" << march4;
        QTest::newRow("ko_KR") << QLocale(QLocale::Korean, QLocale::SouthKorea) << "26. 3. 4." << march4;
        // Under this locale a two-digit year comes first, so the leading field is read as the
        // year, not the month.
        QTest::newRow("ak_GH, two-digit year first") << QLocale(QLocale::Akan, QLocale::Ghana) << "26/03/04" << march4;
        QTest::newRow("sr_RS") << QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia) << "4.3.26."
                               << march4;
        // A month written as a word after the year, with no day, is refused.
        QTest::newRow("hu_HU, a word") << hungarian << "2026. március" << QDate();
    }

    void typedInTheLocalesOwnForm()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        DefaultLocale conventions(locale);
        QCOMPARE(IsDate(text), date.isValid());
        QCOMPARE(DateValue(text), date);
    }
};

namespace {

// All five keys the dialog uses live under this section name.
const QString Section = QStringLiteral("Setting");
// Order matters: store() and stored() pair values with keys by position, ShowBoxes first and
// Longitude last.
const QStringList Keys = {"ShowBoxes", "StartDateSeason", "Unit", "Latitude", "Longitude"};

// What the settings store holds for the dialog's keys, a missing row told
// apart from a row whose value is Null.
QStringList stored()
{
    QStringList values;
    for (const QString &key : Keys) {
        // One query per key, in Keys order; each entry reads like "Unit: Hect".
        const Rows rows = DB.query("SELECT [Value] FROM tblRegistry WHERE [Section] = ? AND [Key] = ?", {Section, key});
        if (rows.isEmpty())
            values << key + ": no row";
        else
            values << key + ": " + (rows.first().isNull("Value") ? "Null" : rows.first().value("Value").toString());
    }
    return values;
}

// Writes values by position through SaveDBSetting. An empty entry, or one past the end of the list
// since QList::value gives an empty string there, writes nothing, so store({"True"}) seeds
// ShowBoxes only and leaves the other four without a row.
void store(const QStringList &values)
{
    for (int i = 0; i < Keys.size(); ++i) {
        if (!values.value(i).isEmpty())
            SaveDBSetting(Section, Keys[i], values[i]);
    }
}

// Finds a control by object name and stops the whole run with qFatal when it is missing, so a
// renamed control fails at once instead of as a null pointer later.
template <typename T> T *control(QWidget *dialog, const QString &name)
{
    T *found = dialog->findChild<T *>(name);
    if (!found)
        qFatal("the settings dialog has no %s", qPrintable(name));
    return found;
}

// Clicks a button by object name: option buttons half a height in from the top left, other buttons
// at their centre.
void click(QWidget *dialog, const QString &name)
{
    auto *button = control<QAbstractButton>(dialog, name);
    // An option button takes clicks on its circle and caption only, not on the blank beyond its caption.
    const QPoint at = qobject_cast<QRadioButton *>(button) ? QPoint(button->height() / 2, button->height() / 2)
                                                           : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void typeSeasonStart(QWidget *dialog, const QString &text)
{
    replaceText(control<QLineEdit>(dialog, "txtStartDateSeason"), text);
}

// Opens the list and takes the entry with the keyboard of the open list.
void chooseUnit(QWidget *dialog, const QString &unit)
{
    auto *combo = control<QComboBox>(dialog, "cboUnit");
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    // Highlights the entry for unit in the open list; Return then commits it the way a keyboard
    // user would.
    list->setCurrentIndex(list->model()->index(combo->findText(unit), 0));
    QTest::keyClick(list, Qt::Key_Return);
}

// One turn of the farmer at the open dialog; the boxes in between are
// answered with their own entries.
ModalBoxes &atDialog(ModalBoxes &boxes, std::function<void(QWidget *)> action)
{
    return boxes.handle([action](QWidget *w) {
        QVERIFY2(qobject_cast<frmSettings *>(w), "the settings dialog was expected");
        action(w);
    });
}

// Sets the check box directly, types the date, chooses the unit unless it is empty, and clicks
// option 0 or 1 for each hemisphere unless the index is negative, then presses OK. For example
// latitude -1 with longitude 0 picks East only and leaves latitude unset.
void fillAndPressOK(QWidget *dialog, bool borders, const QString &date, const QString &unit, int latitude,
                    int longitude)
{
    control<QCheckBox>(dialog, "Check1")->setChecked(borders);
    typeSeasonStart(dialog, date);
    if (!unit.isEmpty())
        chooseUnit(dialog, unit);
    if (latitude >= 0)
        click(dialog, "optLat(" + QString::number(latitude) + ")");
    if (longitude >= 0)
        click(dialog, "optLong(" + QString::number(longitude) + ")");
    click(dialog, "cmdOK");
}

// Compared exactly, so the trailing blank is part of the expected latitude text.
const QString LatitudeMissing = "Please set your Latitude (North or South) for GPS! ";
const QString LongitudeMissing = "Please set your Longitude (East or West) for GPS!";

} // namespace

class SettingsDialog : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and puts ShowBorders back to true, so tests that check it
    // stayed true start from a known value.
    void init() { ShowBorders = true; }

    // The dialog must be modal, fixed in size (minimum equals maximum), without minimise, maximise
    // or stay-on-top flags, and centred on its screen's available area.
    void isAFixedModalDialogInTheScreenCentre()
    {
        TestFolder folder;
        frmSettings dialog;
        QCOMPARE(dialog.objectName(), "frmSettings");
        QCOMPARE(dialog.windowTitle(), "Settings");
        QVERIFY(dialog.isModal());
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.frameGeometry().center(), dialog.screen()->availableGeometry().center());
    }

    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("check box") << "Check1" << "Show hotspot borders";
        QTest::newRow("north") << "optLat(0)" << "North";
        QTest::newRow("south") << "optLat(1)" << "South";
        QTest::newRow("east") << "optLong(0)" << "East";
        QTest::newRow("west") << "optLong(1)" << "West";
        QTest::newRow("OK") << "cmdOK" << "OK";
        QTest::newRow("Cancel") << "cmdCancel" << "Cancel";
    }

    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        TestFolder folder;
        frmSettings dialog;
        QCOMPARE(control<QAbstractButton>(&dialog, name)->text(), caption);
    }

    // Only the date box and the unit list have buddy labels; each pair of hemisphere options
    // shares a group box titled for it, and the unit list holds exactly two entries.
    void framesAndLabelsNameTheirControls()
    {
        TestFolder folder;
        frmSettings dialog;
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->buddy())
                labels << label->text() + " -> " + label->buddy()->objectName();
        }
        labels.sort();
        QCOMPARE(labels, QStringList({"Area Unit -> cboUnit", "Season Start Date -> txtStartDateSeason"}));
        QCOMPARE(control<QRadioButton>(&dialog, "optLat(0)")->parentWidget(),
                 control<QRadioButton>(&dialog, "optLat(1)")->parentWidget());
        QCOMPARE(qobject_cast<QGroupBox *>(control<QRadioButton>(&dialog, "optLat(0)")->parentWidget())->title(),
                 "Latitude");
        QCOMPARE(qobject_cast<QGroupBox *>(control<QRadioButton>(&dialog, "optLong(0)")->parentWidget())->title(),
                 "Longitude");
        QCOMPARE(control<QComboBox>(&dialog, "cboUnit")->count(), 2);
        QCOMPARE(control<QComboBox>(&dialog, "cboUnit")->itemText(0), "Acre");
        QCOMPARE(control<QComboBox>(&dialog, "cboUnit")->itemText(1), "Hect");
    }

    // Columns: the in-memory border flag, the values seeded by position, the expected date text,
    // the expected unit text and which latitude and longitude option is checked, with -1 for
    // neither.
    void loadShowsTheSettings_data()
    {
        QTest::addColumn<bool>("borders");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("latitude");
        QTest::addColumn<int>("longitude");
        QTest::newRow("north and east in acres")
            << true << QStringList{"True", "3/1/2026", "Acre", "N", "E"} << "3/1/2026" << "Acre" << 0 << 0;
        QTest::newRow("south and west in hectares")
            << true << QStringList{"True", "March 1, 2026", "Hect", "S", "W"} << "March 1, 2026" << "Hect" << 1 << 1;
        QTest::newRow("fresh database") << true << QStringList() << "" << "" << -1 << -1;
        // Only the exact letters N, S, E and W check an option; "n" and "North" leave both pairs
        // unchecked.
        QTest::newRow("hemispheres of other letters")
            << true << QStringList{"True", "", "Acre", "n", "North"} << "" << "Acre" << -1 << -1;
        // A stored unit outside the list is shown as the list's text while the list keeps its two
        // entries.
        QTest::newRow("stored unit not in the list")
            << true << QStringList{"True", "", "Acres", "N", "W"} << "" << "Acres" << 0 << 1;
        QTest::newRow("stored date that is no date")
            << true << QStringList{"True", "spring", "Acre"} << "spring" << "Acre" << -1 << -1;
    }

    void loadShowsTheSettings()
    {
        QFETCH(bool, borders);
        QFETCH(QStringList, settings);
        QFETCH(QString, date);
        QFETCH(QString, unit);
        QFETCH(int, latitude);
        QFETCH(int, longitude);
        TestFolder folder;
        store(settings);
        ShowBorders = borders;
        frmSettings dialog;
        QCOMPARE(control<QLineEdit>(&dialog, "txtStartDateSeason")->text(), date);
        QCOMPARE(control<QComboBox>(&dialog, "cboUnit")->currentText(), unit);
        QCOMPARE(control<QComboBox>(&dialog, "cboUnit")->count(), 2);
        // For each option index, the button is checked only when the index equals the expected
        // one, so -1 expects both unchecked.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(control<QRadioButton>(&dialog, "optLat(" + QString::number(i) + ")")->isChecked(), i == latitude);
            QCOMPARE(control<QRadioButton>(&dialog, "optLong(" + QString::number(i) + ")")->isChecked(),
                     i == longitude);
        }
    }

    // The check box follows ShowBorders in memory, not the stored ShowBoxes value; each row makes
    // the two disagree.
    void bordersShowTheFlagInMemory_data()
    {
        QTest::addColumn<bool>("borders");
        QTest::addColumn<QString>("storedText");
        QTest::newRow("flag set, stored False") << true << "False";
        QTest::newRow("flag cleared, stored True") << false << "True";
        QTest::newRow("flag cleared, nothing stored") << false << "";
    }

    void bordersShowTheFlagInMemory()
    {
        QFETCH(bool, borders);
        QFETCH(QString, storedText);
        TestFolder folder;
        // Seeds ShowBoxes alone; the empty row writes nothing at all.
        store({storedText});
        ShowBorders = borders;
        frmSettings dialog;
        QCOMPARE(control<QCheckBox>(&dialog, "Check1")->isChecked(), borders);
    }

    void okRefusesASeasonStartThatIsNoDate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "Please fill in a season start date!";
        QTest::newRow("a word") << "spring" << "Start date of season must be a valid date!";
        QTest::newRow("30 February") << "2/30/2026" << "Start date of season must be a valid date!";
        QTest::newRow("blanks only") << "   " << "Start date of season must be a valid date!";
    }

    // The first turn fills a bad date and presses OK, the warning is answered, and the second turn
    // records the focus and cancels. The store must be unchanged and ShowBorders still true even
    // though the check box was cleared, so a refused date applies nothing. An empty box gets its
    // own message, while blanks only count as no date.
    void okRefusesASeasonStartThatIsNoDate()
    {
        QFETCH(QString, date);
        QFETCH(QString, message);
        TestFolder folder;
        store({"True", "3/1/2026", "Acre"});
        const QStringList before = stored();
        frmSettings dialog;
        QWidget *focusAfterBox = nullptr;
        ModalBoxes boxes;
        atDialog(boxes, [&](QWidget *d) {
            // Focus starts on OK so that finding it on the date box afterwards shows the dialog
            // moved it there.
            control<QPushButton>(d, "cmdOK")->setFocus();
            fillAndPressOK(d, false, date, "Hect", 0, 1);
        });
        boxes.press(QMessageBox::Ok);
        atDialog(boxes, [&](QWidget *d) {
            focusAfterBox = d->focusWidget();
            click(d, "cmdCancel");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // The dialog's title is recorded for each dialog turn, on both sides of the message text.
        QCOMPARE(boxes.texts(), QStringList({"Settings", message, "Settings"}));
        // Only the message box carries an icon, so the list holds one Warning.
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(focusAfterBox, control<QLineEdit>(&dialog, "txtStartDateSeason"));
        QCOMPARE(stored(), before);
        QVERIFY(ShowBorders);
    }

    // The date check follows the locale's field order: day-first text is accepted under de_DE and
    // refused under en_US, month-first the other way round, while year-first text passes under
    // de_DE.
    void seasonStartReadsInTheLocalesOrder_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("accepted");
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("de_DE, 13 March") << german << "13.03.2026" << true;
        QTest::newRow("de_DE, 31 December") << german << "31.12.2025" << true;
        QTest::newRow("de_DE, year first") << german << "2025-12-31" << true;
        QTest::newRow("de_DE, month first") << german << "12/31/2025" << false;
        QTest::newRow("en_US, month first") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/31/2025"
                                            << true;
        QTest::newRow("en_US, day first") << QLocale(QLocale::English, QLocale::UnitedStates) << "31.12.2025"
                                          << false;
        QTest::newRow("hu_HU, as the locale writes it") << QLocale(QLocale::Hungarian, QLocale::Hungary)
                                                        << "2026. 03. 04." << true;
        QTest::newRow("ar_EG, as the locale writes it")
            << QLocale(QLocale::Arabic, QLocale::Egypt) << QLocale(QLocale::Arabic, QLocale::Egypt).toString(
                   QDate(2026, 3, 4), QLocale::ShortFormat) << true;
        QTest::newRow("ar_EG, the grid's form") << QLocale(QLocale::Arabic, QLocale::Egypt)
                                                << QString::fromUtf8("04\u200f/03\u200f/2026") << true;
    }

    void seasonStartReadsInTheLocalesOrder()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(bool, accepted);
        DefaultLocale conventions(locale);
        TestFolder folder;
        store({"True", "3/1/2026", "Acre"});
        frmSettings dialog;
        ModalBoxes boxes;
        atDialog(boxes, [&](QWidget *d) { fillAndPressOK(d, true, date, "Acre", 0, 0); });
        if (!accepted) {
            boxes.press(QMessageBox::Ok);
            atDialog(boxes, [](QWidget *d) { click(d, "cmdCancel"); });
        }
        QCOMPARE(dialog.exec(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(boxes.texts().contains("Start date of season must be a valid date!"), !accepted);
        // An accepted date is stored as typed; a refused one leaves the seeded text in place.
        QCOMPARE(stored().value(1), "StartDateSeason: " + (accepted ? date : QString("3/1/2026")));
    }

    // Nothing is seeded. OK writes ShowBoxes, the date and the unit before refusing for the
    // missing latitude, and writes no hemisphere row even though East was chosen. The dialog stays
    // open after the box, and Cancel does not undo what was written or the cleared ShowBorders.
    void missingLatitudeKeepsWhatWasSaved()
    {
        TestFolder folder;
        QStringList whileOpen;
        bool openAfterBox = false;
        frmSettings dialog;
        ModalBoxes boxes;
        atDialog(boxes, [](QWidget *d) { fillAndPressOK(d, false, "3/1/2026", "Hect", -1, 0); });
        boxes.press(QMessageBox::Ok);
        atDialog(boxes, [&](QWidget *d) {
            openAfterBox = d->isVisible();
            whileOpen = stored();
            click(d, "cmdCancel");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(boxes.texts(), QStringList({"Settings", LatitudeMissing, "Settings"}));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY(openAfterBox);
        const QStringList expected = {"ShowBoxes: False", "StartDateSeason: 3/1/2026", "Unit: Hect",
                                      "Latitude: no row", "Longitude: no row"};
        QCOMPARE(whileOpen, expected);
        QCOMPARE(stored(), expected);
        QVERIFY(!ShowBorders);
    }

    // Latitude N is already saved when the longitude box appears; choosing West and pressing OK
    // again then completes the save and accepts.
    void missingLongitudeComesAfterTheLatitudeIsSaved()
    {
        TestFolder folder;
        QStringList afterBox;
        frmSettings dialog;
        ModalBoxes boxes;
        atDialog(boxes, [](QWidget *d) { fillAndPressOK(d, true, "2026-03-01", "Acre", 0, -1); });
        boxes.press(QMessageBox::Ok);
        atDialog(boxes, [&](QWidget *d) {
            afterBox = stored();
            click(d, "optLong(1)");
            click(d, "cmdOK");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(boxes.texts(), QStringList({"Settings", LongitudeMissing, "Settings"}));
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QCOMPARE(afterBox, QStringList({"ShowBoxes: True", "StartDateSeason: 2026-03-01", "Unit: Acre",
                                        "Latitude: N", "Longitude: no row"}));
        QCOMPARE(stored(), QStringList({"ShowBoxes: True", "StartDateSeason: 2026-03-01", "Unit: Acre",
                                        "Latitude: N", "Longitude: W"}));
    }

    // Each row expects all five keys stored exactly as typed, keeping leading zeros, a leading
    // blank and a missing year, with the options stored as N, S, E or W.
    void okStoresAllFiveAndCloses_data()
    {
        QTest::addColumn<bool>("borders");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("latitude");
        QTest::addColumn<int>("longitude");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("borders, north east, acres")
            << true << "3/1/2026" << "Acre" << 0 << 0
            << QStringList{"ShowBoxes: True", "StartDateSeason: 3/1/2026", "Unit: Acre", "Latitude: N",
                           "Longitude: E"};
        QTest::newRow("no borders, south west, hectares, leading zeros kept")
            << false << "03/01/2026" << "Hect" << 1 << 1
            << QStringList{"ShowBoxes: False", "StartDateSeason: 03/01/2026", "Unit: Hect", "Latitude: S",
                           "Longitude: W"};
        QTest::newRow("month name kept as typed")
            << true << " 1 Mar 26" << "Hect" << 0 << 1
            << QStringList{"ShowBoxes: True", "StartDateSeason:  1 Mar 26", "Unit: Hect", "Latitude: N",
                           "Longitude: W"};
        QTest::newRow("month and day without a year kept as typed")
            << true << "3/1" << "Acre" << 0 << 0
            << QStringList{"ShowBoxes: True", "StartDateSeason: 3/1", "Unit: Acre", "Latitude: N", "Longitude: E"};
    }

    void okStoresAllFiveAndCloses()
    {
        QFETCH(bool, borders);
        QFETCH(QString, date);
        QFETCH(QString, unit);
        QFETCH(int, latitude);
        QFETCH(int, longitude);
        QFETCH(QStringList, expected);
        TestFolder folder;
        // Seeds only the hemispheres and sets ShowBorders to the opposite of the row, so the flag
        // must be set by OK and the first three keys only exist if OK writes them.
        store({"", "", "", "S", "E"});
        ShowBorders = !borders;
        frmSettings dialog;
        ModalBoxes boxes;
        atDialog(boxes, [&](QWidget *d) { fillAndPressOK(d, borders, date, unit, latitude, longitude); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(boxes.texts(), QStringList{"Settings"});
        // Accepting also hides the dialog.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored(), expected);
        QCOMPARE(ShowBorders, borders);
    }

    // Every control is changed before Cancel; nothing may be stored and ShowBorders keeps the
    // value init() gave it.
    void cancelStoresNothing()
    {
        TestFolder folder;
        store({"True", "3/1/2026", "Acre", "N", "E"});
        const QStringList before = stored();
        frmSettings dialog;
        ModalBoxes boxes;
        atDialog(boxes, [](QWidget *d) {
            control<QCheckBox>(d, "Check1")->setChecked(false);
            typeSeasonStart(d, "4/15/2026");
            chooseUnit(d, "Hect");
            click(d, "optLat(1)");
            click(d, "optLong(1)");
            click(d, "cmdCancel");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(boxes.texts(), QStringList{"Settings"});
        QCOMPARE(stored(), before);
        QVERIFY(ShowBorders);
    }

    // A stored unit outside the list is saved back unchanged unless a list entry is chosen, which
    // then replaces it.
    void unitNotInTheListIsKeptUnlessOneIsChosen_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing chosen") << "" << "Hectares";
        QTest::newRow("Acre chosen") << "Acre" << "Acre";
        QTest::newRow("Hect chosen") << "Hect" << "Hect";
    }

    void unitNotInTheListIsKeptUnlessOneIsChosen()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        TestFolder folder;
        store({"True", "3/1/2026", "Hectares", "N", "E"});
        QString shown;
        frmSettings dialog;
        ModalBoxes boxes;
        atDialog(boxes, [&](QWidget *d) {
            // Read before any choice, to show the unknown unit is displayed as the list's text.
            shown = control<QComboBox>(d, "cboUnit")->currentText();
            if (!chosen.isEmpty())
                chooseUnit(d, chosen);
            click(d, "cmdOK");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(shown, "Hectares");
        QCOMPARE(GetDBSetting(Section, "Unit"), expected);
    }

    // A screen reader or voice control sets the list's text through the
    // accessibility interface: the unit shown, and stored by OK, stays.
    void aUnitSetByAnAssistiveToolIsNotTaken_data()
    {
        // For each kind of edit, three cases: a listed word changed to the other listed word, a
        // listed word to a word not in the list, and an unlisted stored unit to a listed word.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("how");
        const QList<std::pair<const char *, AssistiveEdit>> edits = {{"value set", AssistiveEdit::SetValue},
                                                                     {"text replaced", AssistiveEdit::ReplaceText},
                                                                     {"text inserted", AssistiveEdit::InsertText}};
        for (const auto &[edit, how] : edits) {
            QTest::addRow("a list word, %s: the other word", edit) << "Acre" << "Hect" << int(how);
            QTest::addRow("a list word, %s: no list word", edit) << "Acre" << "Furlong" << int(how);
            QTest::addRow("a unit not in the list, %s: a list word", edit) << "Hectares" << "Acre" << int(how);
        }
    }

    void aUnitSetByAnAssistiveToolIsNotTaken()
    {
        QFETCH(QString, stored);
        QFETCH(QString, set);
        QFETCH(int, how);
        TestFolder folder;
        store({"True", "3/1/2026", stored, "N", "E"});
        frmSettings dialog;
        ModalBoxes boxes;
        bool edited = false;
        QString shown;
        atDialog(boxes, [&](QWidget *d) {
            auto *combo = control<QComboBox>(d, "cboUnit");
            // The edit must report success, yet the list must still show the stored unit and OK
            // must save that unit.
            edited = editAccessibly(combo->lineEdit(), AssistiveEdit(how), set);
            shown = combo->currentText();
            click(d, "cmdOK");
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(edited);
        QCOMPARE(shown, stored);
        QCOMPARE(GetDBSetting(Section, "Unit"), stored);
    }

    void keysAndTheWheelLeaveTheUnitAlone()
    {
        TestFolder folder;
        store({"True", "3/1/2026", "Acres", "N", "E"});
        frmSettings dialog;
        ModalBoxes boxes;
        QString afterKeys;
        int entries = 0;
        bool tabLeft = false;
        atDialog(boxes, [&](QWidget *d) {
            auto *combo = control<QComboBox>(d, "cboUnit");
            combo->setFocus();
            QTest::keyClicks(combo, "Hect");
            // Editing keys, arrows, paging, Return and Space after typing must all leave the shown
            // unit unchanged.
            for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Down, Qt::Key_Up, Qt::Key_Home,
                                Qt::Key_End, Qt::Key_PageDown, Qt::Key_Return, Qt::Key_Space})
                QTest::keyClick(combo, key);
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
            const QPointF inside = combo->rect().center();
            // An angle delta of -120 is one standard notch of the wheel turned down.
            QWheelEvent wheel(inside, combo->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &wheel);
            afterKeys = combo->currentText();
            entries = combo->count();
            QTest::keyClick(combo, Qt::Key_Tab);
            tabLeft = d->focusWidget() != combo;
            click(d, "cmdOK");
        });
        // The unknown unit "Acres" must survive the keys and the wheel, the list keeps its two
        // entries, and Tab still moves focus out of the list.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(afterKeys, "Acres");
        QCOMPARE(entries, 2);
        QVERIFY(tabLeft);
        QCOMPARE(GetDBSetting(Section, "Unit"), "Acres");
    }
};

VERDANTA_TEST(SeasonDateText)
VERDANTA_TEST(SettingsDialog)

#include "tst_settings_dialog.moc"
