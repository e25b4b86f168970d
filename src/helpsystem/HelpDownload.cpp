#include "helpsystem/HelpDownload.h"

// The archive comes over the transfer layer, which is not part of the program
// yet: until it is, nothing is fetched and the movies stay missing.
bool DownloadHelpFiles(QWidget *)
{
    return false;
}
