/*
 * Runs the two report menu operations: it makes sure a season start date is saved, checks that a
 * map is chosen, asks for a date range through frmReport, fills the report data with
 * SummaryReport, then opens the report window on a layout. The summary layout is first re-pointed
 * at the program folder and written as tmp.rpt, which CRPathsSet records; the comparison layout is
 * used as it is. An EngineError thrown along the way is shown in a message box naming the
 * operation.
 */
#include "reports/ReportRun.h"

#include "platform/Dialogs.h"
#include "platform/Pointer.h"
#include "platform/ProgramFolder.h"
#include "reports/ExchangeDatabase.h"
#include "reports/ReportEngine.h"
#include "reports/frmReport.h"
#include "startup/DateText.h"
#include "startup/SettingsStore.h"

#include <QComboBox>
#include <QFile>
#include <QPointer>

bool CRPathsSet = false;

namespace {

// Gives false when the farmer gave no date and the operation ends.
bool ensureSeasonStart(QWidget *parent)
{
    // A saved season start that reads as a date ends the check at once; otherwise the farmer is
    // asked until he gives a date or nothing.
    if (IsDate(GetDBSetting(SettingKey::StartDateSeason)))
        return true;
    QString prompt = "You do not yet have a season start date defined. Please input the start date for your grazing "
                     "season.";
    for (;;) {
        const QString answer = InputBox(parent, prompt, "Input Season Start Date");
        if (answer.isEmpty()) {
            MsgBox(parent, "Report cannot be generated. Season start date required.", QMessageBox::Ok,
                   QMessageBox::Information);
            return false;
        }
        if (IsDate(answer)) {
            SaveDBSetting(SettingKey::StartDateSeason, answer);
            return true;
        }
        // An answer that is not a date is not saved, and the loop asks again with this shorter
        // prompt.
        prompt = "Invalid date. Please try again.";
    }
}

} // namespace

void SetCRPaths(QWidget *parent, const QString &reportFolder, const QString &reportFile, const QString &dataFolder)
{
    QByteArray layout;
    try {
        const QString path = reportFolder + reportFile;
        if (!QFile::exists(path))
            throw EngineError(ErrorNumber::FileNotFound, "File not found: " + reportFile);
        layout = ReportEngine::repointed(path, dataFolder);
    } catch (const EngineError &e) {
        MsgBox(parent, errorText(e, "SetCRPaths()"));
        return;
    }
    // From here on nothing is reported: the report runs on whatever tmp.rpt is on disk.
    const QString copy = programPath("tmp.rpt");
    QFile::remove(copy);
    ReportEngine::save(layout, copy);
    // The flag is set only after the layout was read: a failed read returns above and leaves it
    // false, so the next summary in this run tries again.
    CRPathsSet = true;
}

void mnuReport_Click(QWidget *parent, QComboBox *mapChooser, ReportKind kind)
{
    try {
        if (!ensureSeasonStart(parent))
            return;
        if (mapChooser->currentIndex() < 0) {
            MsgBox(parent, "You must choose a map before running reports!", QMessageBox::Ok, QMessageBox::Warning);
            mapChooser->setFocus();
            return;
        }
        auto *dialog = new frmReport(parent);
        dialog->exec();
        // cmdCancel_Click clears both dates, and frmReport deletes itself on close, so these two
        // globals are the only result read back here.
        if (ReportStartDate.isEmpty() || ReportEndDate.isEmpty())
            return;
        // From the filling to the report's window, one long step.
        const HourglassHold hourglass;
        const QPointer<QComboBox> chooser(mapChooser);
        SummaryReport(parent, {mapChooser->currentData().toLongLong(), mapChooser->currentText(), ReportStartDate,
                               ReportEndDate});
        // The filling lets window messages run: the farmer may have ended
        // the program meanwhile, and its windows may be gone.
        if (!chooser || !chooser->window()->isVisible())
            return;
        const QString folder = programFolder() + "/";
        const bool summary = kind == ReportKind::Summary;
        // Only the summary runs on tmp.rpt, so only it needs the re-pointed copy; the comparison
        // reads compare.rpt as it is.
        if (summary && !CRPathsSet)
            SetCRPaths(parent, folder, "summary.rpt", folder);
        runReport(folder + (summary ? "tmp.rpt" : "compare.rpt"), folder + "report.mdb",
                  (summary ? "Pasture Summary For " : "Pasture Comparison For ") + mapChooser->currentText(),
                  ReportStartDate + " - " + ReportEndDate, QRect(50, 50, 650, 400));
    } catch (const EngineError &e) {
        MsgBox(parent, errorText(e, "mnuReport_Click()"));
    }
}
