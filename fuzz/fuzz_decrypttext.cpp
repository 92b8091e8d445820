// SPDX-License-Identifier: MIT
// decipherText on any text: a cipher error or a plain text, never a crash. Enciphering any bytes
// and deciphering them again gives those bytes trimmed.
#include "storage/AES.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        decipherText(QString::fromLatin1(input), QStringLiteral("qvtm"), 0);
    } catch (const CipherError &) {
    }

    const QByteArray cipher = encipherBytes(input, "vorn", int(size % 3));
    QByteArrayView trimmed = input;
    while (!trimmed.isEmpty() && uint8_t(trimmed.front()) <= 32)
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && uint8_t(trimmed.back()) <= 32)
        trimmed.chop(1);
    if (decipherBytes(cipher, "vorn", int(size % 3)) != trimmed)
        abort();
    return 0;
}
