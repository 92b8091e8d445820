// SPDX-License-Identifier: MIT
// The link list file: the entries one per line in code page 936, enciphered.
#include "storage/LinkListFile.h"
#include "crawl/LinkList.h"
#include "storage/AES.h"
#include "storage/FileIO.h"
#include "util/CodePage936.h"
#include "util/CommaText.h"

namespace {

const QByteArray kPassword = QByteArrayLiteral("vorn");
constexpr int kKeySizeCode = 0;

} // namespace

StateResult saveLinkListFile(const LinkList &links, const QString &path)
{
    // An empty list is written too, as the cipher text of no bytes (its length prefix alone), so
    // that a list the user emptied stays empty at the next start.
    const QStringList entries = links.entries();
    QString text;
    for (const QString &entry : entries)
        text += entry + QStringLiteral("\r\n");
    return writeStateFile(path, encipherBytes(toCodePage936(text), kPassword, kKeySizeCode));
}

StateResult loadLinkListFile(LinkList &links, const QString &path)
{
    const FileBytes file = readStateFile(path);
    if (!file.error.isEmpty())
        return {file.error};
    return restoreLinkList(links, file.bytes);
}

StateResult restoreLinkList(LinkList &links, QByteArrayView fileBytes)
{
    // Even an empty list is written as a cipher text: an empty file is what is left of an
    // interrupted write, not a list.
    if (fileBytes.isEmpty())
        return {QStringLiteral("链接列表文件已损坏（文件是空的）")};
    QByteArray plain;
    try {
        plain = decipherBytes(fileBytes, kPassword, kKeySizeCode);
    } catch (const CipherError &e) {
        return {QStringLiteral("链接列表文件已损坏（%1）").arg(QString::fromLatin1(e.what()))};
    }
    // Deciphered text is already trimmed: empty means the list was saved empty.
    links.replaceAll(plain.isEmpty() ? QStringList() : commaTextRead(fromCodePage936(plain)));
    return {};
}
