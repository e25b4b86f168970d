#pragma once

#include <QString>

// Whether a file is exactly what the maker signed: an Ed25519 signature over
// the whole file, checked against the maker's public key (base64 of its raw
// 32 bytes). Anything unreadable or malformed counts as not verified.
bool isSignedBy(const QString &filePath, const QString &signaturePath, const QString &publicKeyBase64);
