#pragma once

#include <QString>

// A downloaded program held open from the check of its signature to its
// start, so that the program started is the very file that was checked: no
// other file put under its name meanwhile is ever started.
class CheckedProgram
{
public:
    // Opens the file at the path, never through a link; only a plain file of
    // this account is held.
    explicit CheckedProgram(const QString &path);
    ~CheckedProgram();
    CheckedProgram(const CheckedProgram &) = delete;
    CheckedProgram &operator=(const CheckedProgram &) = delete;

    // See isSignedBy (UpdateSignature.h); false when no file is held.
    bool isSignedBy(const QString &signedName, const QString &signaturePath, const QString &publicKeyBase64) const;
    // Makes the file executable for its owner alone and starts it in a
    // process of its own, which outlives this one, in the folder given.
    // False when it could not be started.
    bool startDetached(const QString &folder) const;

private:
    int m_fd = -1;
};
