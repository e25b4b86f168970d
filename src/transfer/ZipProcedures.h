#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

// Packs and unpacks the farmer's files. Zip and unzip of the program folder
// close every tool window first (closeWindows closes them for good, not only
// hidden, while the database is still open for what they store as they
// close), then the database, and open the database again in every case.
class ZipProcedures
{
public:
    ZipProcedures(QWidget *window, std::function<void()> closeWindows);

    // Packs the names from place 0 up to the first empty place, each relative
    // to the program folder, into a new archive; the database as one
    // consistent copy read through the engine. Gives whether the database is
    // open again: when it is not, the farmer has been told and the program
    // ends, since no window can work without it.
    bool ZipFile(const QString &ArchivePath, const std::vector<QString> &FileList);
    // Looks at the unpacked files in placedFolder before any of them is put in
    // place, and may remake them there; workFolder is its own for files that
    // are not to be placed. Throws EngineError to refuse them.
    using StagedCheck = std::function<void(const QString &placedFolder, const QString &workFolder)>;
    // Unpacks every entry into the program folder, replacing files there: all
    // of them or, on any failure, none. The entries are unpacked into a
    // staging folder in the program folder, checked, and only then moved into
    // place; a failure puts every file back as it was and is thrown as
    // EngineError once the database is open again. A database that another
    // program holds, or whose journal lies beside it, is never replaced: that
    // is refused before anything is closed. Gives whether the database is open
    // again, as ZipFile does.
    bool UnZipFile(const QString &ArchivePath, const StagedCheck &check = {});
    // Unpacks every entry into the help folder; touches neither the database
    // nor the windows. False when it failed, after its message.
    bool UnZipFile2(const QString &ArchivePath);

    // The overwrite option of the zip component, kept between calls.
    bool overwrite() const { return m_overwrite; }

    // How many times an unzip blocked by files present is tried again.
    static constexpr int OverwriteRetries = 2;

private:
    void closeDatabase();
    bool reopenDatabase(const QString &procedure, QMessageBox::Icon icon);
    int unzipJudged(const QString &ArchivePath, const QString &targetFolder);

    QWidget *m_window;
    std::function<void()> m_closeWindows;
    bool m_overwrite = false;
};
