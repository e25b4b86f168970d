#include "platform/UpdateSignature.h"
#include "platform/LateLibrary.h"

#include <QByteArray>
#include <QFile>

#include <openssl/evp.h>

#include <cstring>
#include <memory>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype KeyBytes = 32;

// The encodings of the eight points of small order, with the sign bit of x
// left out, and those of them that also have a second, non-canonical
// encoding (y = p, p + 1). Under such a key a signature that nobody made
// fits a file (a small-order R and S = 0), and libcrypto does not refuse
// them, so a key among them is no key at all.
constexpr unsigned char SmallOrderKeys[][KeyBytes] = {
    // y = 0: the two points of order 4
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    // y = 1: the neutral point
    {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    // the two values of y of the four points of order 8
    {0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0,
     0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05},
    {0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f,
     0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a},
    // y = p - 1: the point of order 2
    {0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
    // y = p and y = p + 1: the order-4 points and the neutral point once more
    {0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
    {0xee, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
     0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f},
};

bool hasSmallOrder(const QByteArray &key)
{
    QByteArray y = key;
    y[KeyBytes - 1] = char(y[KeyBytes - 1] & 0x7f);
    for (const auto &encoding : SmallOrderKeys)
        if (std::memcmp(y.constData(), encoding, KeyBytes) == 0)
            return true;
    return false;
}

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

// A signature is read only when it has a signature's size.
bool readSignature(const QString &path, QByteArray &signature)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != UpdateSignatureBytes)
        return false;
    signature = file.read(UpdateSignatureBytes);
    return signature.size() == UpdateSignatureBytes;
}

// The signed message, the name and its zero byte followed by the whole file,
// in one piece of memory without a copy of the file: the file is mapped
// right behind the pages that end with the name, so an update of any size
// is held once, by the page cache, and never in the program's own memory.
class SignedMessage
{
public:
    SignedMessage(const QByteArray &prefix, int fd)
    {
        struct stat file = {};
        if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
            return;
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        const size_t fileBytes = size_t(file.st_size);
        m_head = (size_t(prefix.size()) + page - 1) / page * page;
        m_length = m_head + fileBytes;
        void *region = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED)
            return;
        m_region = static_cast<unsigned char *>(region);
        if (fileBytes > 0
            && ::mmap(m_region + m_head, fileBytes, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED)
            return;
        std::memcpy(m_region + m_head - size_t(prefix.size()), prefix.constData(), size_t(prefix.size()));
        m_data = m_region + m_head - size_t(prefix.size());
        m_size = size_t(prefix.size()) + fileBytes;
    }
    ~SignedMessage()
    {
        if (m_region)
            ::munmap(m_region, m_length);
    }
    SignedMessage(const SignedMessage &) = delete;
    SignedMessage &operator=(const SignedMessage &) = delete;

    // Null when the file could not be mapped.
    const unsigned char *data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    unsigned char *m_region = nullptr;
    size_t m_head = 0;
    size_t m_length = 0;
    const unsigned char *m_data = nullptr;
    size_t m_size = 0;
};

}

bool isSignedBy(int fd, const QString &signedName, const QString &signaturePath, const QString &publicKeyBase64)
{
    const auto decoded = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != KeyBytes || hasSmallOrder(decoded.decoded))
        return false;
    QByteArray signature;
    if (!readSignature(signaturePath, signature))
        return false;
    const SignedMessage message(signedName.toUtf8() + '\0', fd);
    if (!message.data())
        return false;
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
                            size_t(signature.size()), message.data(), message.size())
           == 1;
}
