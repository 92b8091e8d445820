// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>

// The text cipher of the program's own files (the saved item table, the saved link list) and of
// the page cache's rows. Deterministic and password based, so that the page cache can search
// its enciphered address column, and byte for byte the format those files have always had:
//
//   cipher text = upper-case hexadecimal of
//                 [n as a signed 64-bit little-endian integer]
//                 [the n plain bytes cut into 16-byte blocks, the last one filled with zero
//                  bytes, each block enciphered with AES (ECB, no padding of its own)]
//
// The plain text is the code page 936 form of the text, trimmed of every character of code 0 to
// 32 at both ends. The key is the password's code page 936 bytes copied into an all-zero key of
// 16, 24 or 32 bytes (key size code 0, 1 or 2); password bytes beyond the key's length are
// ignored. Deciphering does not use n: it trims the deciphered bytes instead, which also drops
// the zero filling. A wrong password is not detected; it gives a text of no meaning.
//
// Failures are raised as CipherError. Both directions keep no state and may run on any thread.

// Raised by the deciphering functions. what() is one of the texts below.
class CipherError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The cipher text decodes to fewer than the 8 bytes of the length prefix.
inline constexpr const char *kStreamReadError = "Stream read error";
// The bytes after the length prefix are not a whole number of 16-byte blocks.
inline constexpr const char *kInvalidBufferSize = "Invalid buffer size for decryption";
// The cipher text holds a character other than a hexadecimal digit, or an odd number of them.
// The program never writes such a text; it can only come from a damaged or foreign file.
inline constexpr const char *kInvalidHexText = "Invalid hexadecimal cipher text";

// Key size codes: 0 → AES-128, 1 → AES-192, 2 → AES-256. Any other code raises
// std::invalid_argument (a programming error, not a property of the data).
QString encipherText(const QString &text, const QString &password, int keySizeCode);
QString decipherText(const QString &cipherText, const QString &password, int keySizeCode);

// The same cipher on code page 936 bytes, for callers that already hold them (state files, the
// page cache): spares the megabyte-sized texts a round trip through UTF-16.
//
// encipherBytes trims the plain bytes and returns the cipher text as ASCII bytes.
QByteArray encipherBytes(QByteArrayView plain, QByteArrayView password, int keySizeCode);
// decipherBytes accepts digits of either letter case, ignores characters of code 0 to 32 around
// the cipher text (a line break added by an editor), and returns the trimmed plain bytes.
QByteArray decipherBytes(QByteArrayView cipherText, QByteArrayView password, int keySizeCode);

namespace aes {

// The all-zero key of the size the code names, with the password's first bytes copied in.
QByteArray keyFromPassword(QByteArrayView password, int keySizeCode);
// The block function alone: AES in ECB mode over a whole number of 16-byte blocks under a key of
// 16, 24 or 32 bytes. Anything else raises std::invalid_argument.
QByteArray encryptBlocks(QByteArrayView key, QByteArrayView blocks);
QByteArray decryptBlocks(QByteArrayView key, QByteArrayView blocks);

} // namespace aes
