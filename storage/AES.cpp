// SPDX-License-Identifier: MIT
#include "storage/AES.h"

#include "util/CodePage936.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The AES block size in bytes; the enciphered body is always a whole number of these, the last one
// filled with zero bytes.
constexpr qsizetype kBlock = 16;
// Bytes of the little-endian length prefix, written as the first 16 hexadecimal digits of every
// cipher text.
constexpr qsizetype kPrefix = 8;
// Blocks are enciphered in slices of this many bytes so that a megabyte text needs no second
// full-size buffer between the cipher and the hexadecimal form.
constexpr qsizetype kSlice = 16 * 1024;
// Indexed by a nibble from 0 to 15, so the cipher text this file writes is always upper case.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Codes 0 to 32 count as blank: space, tabs, line breaks, every control character and the zero
// bytes that fill the last block.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Returns a view into the same bytes, so nothing is copied; an empty or all-blank input gives an
// empty view.
QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && isBlank(bytes[first]))
        ++first;
    while (last > first && isBlank(bytes[last - 1]))
        --last;
    return bytes.sliced(first, last - first);
}

// The value of each byte as a hexadecimal digit, either letter case; -1 for any other byte.
constexpr std::array<signed char, 256> kHexValues = [] {
    // Every entry starts at -1, so only the 22 digit characters get a value.
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        values['A' + i] = static_cast<signed char>(10 + i);
        values['a' + i] = static_cast<signed char>(10 + i);
    }
    return values;
}();

// Writes two characters per byte, high nibble first, so out needs room for 2 * count characters;
// byte 0x3A gives '3' then 'A'.
void writeHex(const unsigned char *bytes, qsizetype count, char *out)
{
    for (qsizetype i = 0; i < count; ++i) {
        *out++ = kHexDigits[bytes[i] >> 4];
        *out++ = kHexDigits[bytes[i] & 0x0F];
    }
}

// Decodes hex.size() / 2 bytes into out; false on a character that is not a hexadecimal digit.
bool readHex(QByteArrayView hex, unsigned char *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(hex.data());
    // -1 has every bit set, so OR-ing in one invalid digit makes this negative for good, while
    // digits 0 to 15 keep it non-negative. The & 0x0F below keeps a -1 from spilling into the
    // other nibble.
    int invalid = 0;
    // An odd last character would be left unread; decipherBytes rejects odd lengths before it
    // calls this.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = kHexValues[in[i]];
        const int low = kHexValues[in[i + 1]];
        // Checked once at the end: a bad digit makes the whole text fail anyway.
        invalid |= high | low;
        *out++ = static_cast<unsigned char>((high & 0x0F) << 4 | (low & 0x0F));
    }
    return invalid >= 0;
}

// A key made by keyFromPassword always has one of these lengths, so the throw is met only by keys
// passed to encryptBlocks or decryptBlocks.
const EVP_CIPHER *ecbCipher(qsizetype keyLength)
{
    switch (keyLength) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    default:
        throw std::invalid_argument("AES key must be 16, 24 or 32 bytes");
    }
}

// One AES-ECB context without padding of its own, in one direction, under one key.
class BlockCipher
{
public:
    // The context is held by the unique_ptr before setup, so it is freed when ecbCipher or the
    // setup below throws. ECB takes no initial vector.
    BlockCipher(QByteArrayView key, bool encrypt) : m_ctx(EVP_CIPHER_CTX_new())
    {
        const EVP_CIPHER *cipher = ecbCipher(key.size());
        const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.data());
        // Padding is off so each update turns its input into exactly as many output bytes; the
        // written != slice check in run relies on this.
        if (!m_ctx ||
            EVP_CipherInit_ex(m_ctx.get(), cipher, nullptr, keyBytes, nullptr, encrypt ? 1 : 0) !=
                1 ||
            EVP_CIPHER_CTX_set_padding(m_ctx.get(), 0) != 1)
            throw std::runtime_error("AES context could not be set up");
    }

    // count is a whole number of blocks; in and out may be the same buffer.
    void run(const unsigned char *in, unsigned char *out, qsizetype count)
    {
        // The update call takes an int length, so input goes in pieces of kSlice bytes: 32768
        // bytes run as two updates of 16384. Every piece is a whole number of blocks because count
        // is.
        while (count > 0) {
            const int slice = static_cast<int>(std::min(count, kSlice));
            int written = 0;
            if (EVP_CipherUpdate(m_ctx.get(), out, &written, in, slice) != 1 || written != slice)
                throw std::runtime_error("AES block function failed");
            in += slice;
            out += slice;
            count -= slice;
        }
    }

private:
    struct Free
    {
        void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
    };
    std::unique_ptr<EVP_CIPHER_CTX, Free> m_ctx;
};

// The length is checked before the cipher is set up, so a ragged input raises
// std::invalid_argument even under a bad key.
QByteArray runBlocks(QByteArrayView key, QByteArrayView blocks, bool encrypt)
{
    if (blocks.size() % kBlock != 0)
        throw std::invalid_argument("AES input must be a whole number of 16-byte blocks");
    BlockCipher cipher(key, encrypt);
    QByteArray out(blocks.size(), Qt::Uninitialized);
    cipher.run(reinterpret_cast<const unsigned char *>(blocks.data()),
               reinterpret_cast<unsigned char *>(out.data()), blocks.size());
    return out;
}

} // namespace

namespace aes {

// Password "abc" with code 0 gives a 16-byte key of 'a', 'b', 'c' and 13 zero bytes; a 20-byte
// password with code 0 keeps its first 16.
QByteArray keyFromPassword(QByteArrayView password, int keySizeCode)
{
    static constexpr std::array<qsizetype, 3> kKeyLengths = {16, 24, 32};
    if (keySizeCode < 0 || keySizeCode >= static_cast<int>(kKeyLengths.size()))
        throw std::invalid_argument("key size code must be 0, 1 or 2");
    QByteArray key(kKeyLengths[keySizeCode], '\0');
    const qsizetype copied = std::min(password.size(), key.size());
    std::copy_n(password.data(), copied, key.data());
    return key;
}

QByteArray encryptBlocks(QByteArrayView key, QByteArrayView blocks)
{
    return runBlocks(key, blocks, true);
}

QByteArray decryptBlocks(QByteArrayView key, QByteArrayView blocks)
{
    return runBlocks(key, blocks, false);
}

} // namespace aes

// A trimmed text of 20 bytes gives whole 16, tail 4 and blockBytes 32, so the output is 2 * (8 +
// 32) = 80 hex characters.
QByteArray encipherBytes(QByteArrayView plainText, QByteArrayView password, int keySizeCode)
{
    const QByteArrayView plain = trimmed(plainText);
    const QByteArray key = aes::keyFromPassword(password, keySizeCode);
    const qsizetype whole = plain.size() / kBlock * kBlock;
    const qsizetype tail = plain.size() - whole;
    const qsizetype blockBytes = whole + (tail > 0 ? kBlock : 0);

    QByteArray out(2 * (kPrefix + blockBytes), Qt::Uninitialized);
    char *hex = out.data();

    // The length goes low byte first: 20 gives the prefix "1400000000000000".
    std::array<unsigned char, kPrefix> prefix{};
    quint64 n = static_cast<quint64>(plain.size());
    for (auto &byte : prefix) {
        byte = static_cast<unsigned char>(n & 0xFF);
        n >>= 8;
    }
    writeHex(prefix.data(), kPrefix, hex);
    hex += 2 * kPrefix;

    // An empty or all-blank text is only the 16 digits of a zero prefix; no cipher context is set
    // up.
    if (blockBytes == 0)
        return out;
    BlockCipher cipher(key, true);
    std::array<unsigned char, kSlice> slice;
    const auto *in = reinterpret_cast<const unsigned char *>(plain.data());
    // Each slice is enciphered into the buffer and written as hex straight into out, so no
    // full-size cipher buffer exists.
    for (qsizetype done = 0; done < whole;) {
        const qsizetype count = std::min(whole - done, kSlice);
        cipher.run(in + done, slice.data(), count);
        writeHex(slice.data(), count, hex);
        hex += 2 * count;
        done += count;
    }
    if (tail > 0) {
        // The tail is copied into a zero-filled block and enciphered in place; decipherBytes drops
        // these zeros by trimming.
        std::array<unsigned char, kBlock> last{};
        std::copy_n(in + whole, tail, last.data());
        cipher.run(last.data(), last.data(), kBlock);
        writeHex(last.data(), kBlock, hex);
    }
    return out;
}

QByteArray decipherBytes(QByteArrayView cipherText, QByteArrayView password, int keySizeCode)
{
    const QByteArrayView hex = trimmed(cipherText);
    // The key is made before the empty check, so a bad key size code throws even for an empty
    // cipher text.
    const QByteArray key = aes::keyFromPassword(password, keySizeCode);
    if (hex.isEmpty())
        return {};
    if (hex.size() % 2 != 0)
        throw CipherError(kInvalidHexText);
    std::array<unsigned char, kPrefix> prefix{};
    // A short text is checked for digits first, so a bad character reports kInvalidHexText ahead
    // of kStreamReadError.
    if (hex.size() / 2 < kPrefix) {
        if (!readHex(hex, prefix.data()))
            throw CipherError(kInvalidHexText);
        throw CipherError(kStreamReadError);
    }
    // The length prefix is checked for digits only: the plain text's end is found by trimming.
    if (!readHex(hex.first(2 * kPrefix), prefix.data()))
        throw CipherError(kInvalidHexText);
    const QByteArrayView body = hex.sliced(2 * kPrefix);
    const qsizetype blockBytes = body.size() / 2;
    // A prefix followed by 40 hex characters gives blockBytes 20, not a multiple of 16, so
    // kInvalidBufferSize.
    if (blockBytes % kBlock != 0)
        throw CipherError(kInvalidBufferSize);
    // A prefix with no blocks after it is what encipherBytes writes for an empty text, so it reads
    // back as one.
    if (blockBytes == 0)
        return {};

    QByteArray plain(blockBytes, Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(plain.data());
    if (!readHex(body, bytes))
        throw CipherError(kInvalidHexText);
    // Decoded and deciphered in place in plain, so the text needs no second buffer.
    BlockCipher(key, false).run(bytes, bytes, blockBytes);

    // The offset of the kept view inside plain is how many leading blanks to drop; the end is cut
    // first, while that offset is still valid.
    const QByteArrayView kept = trimmed(plain);
    const qsizetype lead = kept.data() - plain.constData();
    plain.truncate(lead + kept.size());
    plain.remove(0, lead);
    return plain;
}

// The cipher text is ASCII hexadecimal, so Latin-1 carries it unchanged in both directions.
QString encipherText(const QString &text, const QString &password, int keySizeCode)
{
    return QString::fromLatin1(
        encipherBytes(toCodePage936(text), toCodePage936(password), keySizeCode));
}

QString decipherText(const QString &cipherText, const QString &password, int keySizeCode)
{
    return fromCodePage936(
        decipherBytes(cipherText.toLatin1(), toCodePage936(password), keySizeCode));
}
