#pragma once

class QWidget;

// Fetches the help archive from the update server and unpacks it into the
// help folder; true when the movies are installed.
bool DownloadHelpFiles(QWidget *parent);
