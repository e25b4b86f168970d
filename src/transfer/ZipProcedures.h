#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// Packs and unpacks the farmer's files. Zip and unzip of the program folder
// close the database and every tool window first (closeWindows closes them
// for good, not only hidden) and open the database again in every case.
class ZipProcedures
{
public:
    ZipProcedures(QWidget *window, std::function<void()> closeWindows);

    // Packs the names from place 0 up to the first empty place, each relative
    // to the program folder, into a new archive.
    void ZipFile(const QString &ArchivePath, const std::vector<QString> &FileList);
    // Looks at the unpacked files before any of them is put in place; throws
    // EngineError to refuse them.
    using StagedCheck = std::function<void(const QString &stagingFolder)>;
    // Unpacks every entry into the program folder, replacing files there: all
    // of them or, on any failure, none. The entries are unpacked into a
    // staging folder in the program folder, checked, and only then moved into
    // place; a failure puts every file back as it was and is thrown as
    // EngineError once the database is open again. Gives whether the database
    // is open again: a restored database that cannot be opened is told in a
    // message of its own.
    bool UnZipFile(const QString &ArchivePath, const StagedCheck &check = {});
    // Unpacks every entry into the help folder; touches neither the database
    // nor the windows. False when it failed, after its message.
    bool UnZipFile2(const QString &ArchivePath);

    // The overwrite option of the zip component, kept between calls.
    bool overwrite() const { return m_overwrite; }

    // How many times an unzip blocked by files present is tried again.
    static constexpr int OverwriteRetries = 2;

private:
    void closeDatabaseAndWindows();
    void reopenDatabase();
    int unzipJudged(const QString &ArchivePath, const QString &targetFolder);
    void unzipStaged(const QString &ArchivePath, const QString &staging, const StagedCheck &check);

    QWidget *m_window;
    std::function<void()> m_closeWindows;
    bool m_overwrite = false;
};
