#pragma once

#include <QString>

// Whether an open file is exactly what the maker signed under that name: an Ed25519
// signature over the name in UTF-8, one zero byte and the whole file, checked
// against the maker's public key (base64 of its raw 32 bytes). The name is
// signed because updates are chosen by their names. Anything unreadable or
// malformed counts as not verified, and so does every file under a key of
// small order or one that is no point of the curve: such a key is no key.
// The size of a signature: a signature file of any other size is refused
// before it is read.
constexpr qint64 UpdateSignatureBytes = 64;

// The file is read through the descriptor, so that what is checked is the
// file held open, whatever its name comes to stand for meanwhile.
bool isSignedBy(int fd, const QString &signedName, const QString &signaturePath, const QString &publicKeyBase64);
