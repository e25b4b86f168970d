#pragma once

#include <QString>

#include <functional>

// Stops the test at every step that changes the entries below a folder (a
// rename, a link, a removal, a new or removed folder), just before the step is
// taken, whoever takes it: the program, Qt or the database engine. There the
// folder is as a kill at that moment would leave it. The steps are caught in
// the C library's functions, which this file replaces in the test program.
class FileSteps
{
public:
    using Step = std::function<void(const char *operation, const QString &path)>;
    FileSteps(const QString &folder, Step step);
    ~FileSteps();
    FileSteps(const FileSteps &) = delete;
    FileSteps &operator=(const FileSteps &) = delete;
};
