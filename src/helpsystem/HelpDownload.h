#pragma once

#include <functional>

class ProgressDisplay;
class QWidget;
class ZipProcedures;

// What the download needs of the main window: its progress strip, its zip
// component and what it shows once the movies are installed.
struct HelpDownloadHost
{
    ProgressDisplay *progress = nullptr;
    ZipProcedures *zip = nullptr;
    std::function<void()> helpInstalled;
};

// The main window offers itself when it is made.
void setHelpDownloadHost(const HelpDownloadHost &host);

// Fetches the help archive from the update server and unpacks it into the
// help folder; true when the movies are installed.
bool DownloadHelpFiles(QWidget *parent);
