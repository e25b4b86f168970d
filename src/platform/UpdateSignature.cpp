#include "platform/UpdateSignature.h"
#include "platform/LateLibrary.h"

#include <QByteArray>
#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr qsizetype KeyBytes = 32;
constexpr qsizetype SignatureBytes = 64;

// libcrypto is loaded by the first update rather than by every start.
struct LibCrypto
{
    decltype(&::EVP_PKEY_new_raw_public_key) PKEY_new_raw_public_key = nullptr;
    decltype(&::EVP_PKEY_free) PKEY_free = nullptr;
    decltype(&::EVP_MD_CTX_new) MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) MD_CTX_free = nullptr;
    decltype(&::EVP_DigestVerifyInit) DigestVerifyInit = nullptr;
    decltype(&::EVP_DigestVerify) DigestVerify = nullptr;
    bool loaded = false;

    LibCrypto()
    {
        LateLibrary library("crypto", 3);
        loaded = library.resolve(PKEY_new_raw_public_key, "EVP_PKEY_new_raw_public_key")
               && library.resolve(PKEY_free, "EVP_PKEY_free")
               && library.resolve(MD_CTX_new, "EVP_MD_CTX_new")
               && library.resolve(MD_CTX_free, "EVP_MD_CTX_free")
               && library.resolve(DigestVerifyInit, "EVP_DigestVerifyInit")
               && library.resolve(DigestVerify, "EVP_DigestVerify");
    }
};

const LibCrypto &libcrypto()
{
    static const LibCrypto library;
    return library;
}

bool readAll(const QString &path, QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return file.error() == QFileDevice::NoError;
}

}

bool isSignedBy(const QString &filePath, const QString &signedName, const QString &signaturePath,
                const QString &publicKeyBase64)
{
    const auto decoded = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != KeyBytes)
        return false;
    QByteArray bytes;
    QByteArray signature;
    if (!readAll(filePath, bytes) || !readAll(signaturePath, signature) || signature.size() != SignatureBytes)
        return false;
    const QByteArray data = signedName.toUtf8() + '\0' + bytes;
    const LibCrypto &c = libcrypto();
    if (!c.loaded)
        return false;

    std::unique_ptr<EVP_PKEY, decltype(c.PKEY_free)> key(
        c.PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(decoded.decoded.constData()), KeyBytes),
        c.PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(c.MD_CTX_free)> context(c.MD_CTX_new(), c.MD_CTX_free);
    if (!key || !context)
        return false;
    // Ed25519 hashes the message itself, so no digest is named.
    if (c.DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return c.DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size()))
           == 1;
}
