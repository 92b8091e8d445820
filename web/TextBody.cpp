// SPDX-License-Identifier: MIT
#include "web/TextBody.h"

#include "util/CodePage936.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace {

// Pages declare their charset in the head; this much of the page is searched for it.
constexpr qsizetype kMetaSearchBytes = 4096;

// Callers pass names already lowered (charsetOfContentType and charsetOfMeta both lower them), so
// exact comparison is enough; any of these aliases routes to the program's own code page 936
// converter.
bool isGbkName(const QByteArray &name)
{
    return name == "gbk" || name == "gb2312" || name == "cp936" || name == "x-gbk" ||
           name == "ms936" || name == "windows-936" || name == "gb_2312-80";
}

// No value for an empty name or one QStringDecoder does not know, so decodeTextBody falls through
// to its next source instead of decoding with a wrong converter.
std::optional<QString> decodeNamed(const QByteArray &body, const QByteArray &name)
{
    if (name.isEmpty())
        return std::nullopt;
    if (isGbkName(name))
        return fromCodePage936(body);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return decoder.decode(body);
}

QByteArray charsetOfMeta(const QByteArray &body)
{
    // Both forms: <meta charset="gbk"> and <meta ... content="text/html; charset=gbk">.
    const QRegularExpression meta(
        QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_.:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns every byte into one character, so any body, whatever its encoding, gives a
    // searchable text; the charset name itself is plain ASCII.
    const QString head = QString::fromLatin1(body.left(kMetaSearchBytes));
    const QRegularExpressionMatch match = meta.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

} // namespace

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    const QByteArray lower = contentType.toLower();
    const qsizetype at = lower.indexOf("charset=");
    if (at < 0)
        return {};
    // Skips the eight characters of "charset=". For example, "text/html; Charset=\"GBK\"; x=1"
    // becomes "\"gbk\"; x=1", is cut at ';' to "\"gbk\"", and loses its quotes to give "gbk".
    QByteArray value = lower.mid(at + 8);
    const qsizetype end = value.indexOf(';');
    if (end >= 0)
        value.truncate(end);
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.trimmed();
}

QString decodeTextBody(const QByteArray &body, const QByteArray &contentType)
{
    // The header wins over the page's own <meta>; only when neither names a usable charset are the
    // bytes guessed as UTF-8 or code page 936.
    if (auto text = decodeNamed(body, charsetOfContentType(contentType)))
        return *text;
    if (auto text = decodeNamed(body, charsetOfMeta(body)))
        return *text;
    return fromUtf8OrCodePage936(body);
}
