#pragma once

class QComboBox;
class QString;
class QWidget;

// The summary layout has been re-pointed at the program folder in this run.
extern bool CRPathsSet;

// Writes tmp.rpt in the program folder: the layout with every table,
// subreports included, read from the data folder; shows its own failure.
void SetCRPaths(QWidget *parent, const QString &reportFolder, const QString &reportFile, const QString &dataFolder);

enum class ReportKind { Summary, Comparison };

// The menu operations Pasture Summary and Pasture Comparison, for the map
// chosen in the map chooser.
void mnuReport_Click(QWidget *parent, QComboBox *mapChooser, ReportKind kind);
