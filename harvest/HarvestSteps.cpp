// SPDX-License-Identifier: MIT
#include "harvest/HarvestSteps.h"

#include "harvest/ItemTable.h"
#include "web/WebClient.h"

#include <QRegularExpression>

bool isFailedFetch(const QString &text)
{
    // Both the empty text and the client's failure text count as a failed fetch.
    return text.isEmpty() || text == kFetchError;
}

QString withoutLineContinuations(const QString &script)
{
    // A text without any backslash is returned unchanged, with no copying character by character.
    if (!script.contains(u'\\'))
        return script;
    QString joined;
    joined.reserve(script.size());
    qsizetype backslashes = 0; // in a row, just before i
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        const bool lineEnd = c == u'\n' || c == u'\r';
        // An odd run of backslashes ends in one that escapes the line end; an even run is
        // escaped backslashes.
        if (lineEnd && backslashes % 2 == 1) {
            // Removes the escaping backslash that was already appended, and the line end itself is
            // not appended. Example: a, backslash, newline, b gives "ab"; with two backslashes
            // before the newline, both backslashes and the newline are kept.
            joined.chop(1);
            // A CR LF pair is taken as a single line end, so both characters go.
            if (c == u'\r' && i + 1 < script.size() && script.at(i + 1) == u'\n')
                ++i;
            backslashes = 0;
            continue;
        }
        backslashes = c == u'\\' ? backslashes + 1 : 0;
        joined.append(c);
    }
    return joined;
}

std::optional<QString> descriptionOfReply(const QString &reply)
{
    constexpr int kHead = 10, kTail = 3;
    if (isFailedFetch(reply))
        return std::nullopt;
    const QString script = withoutLineContinuations(reply);
    // Example: a 20-character script gives mid(10, 7), that is, characters 10 to 16. A script of
    // 13 characters or fewer gives the empty text.
    if (script.size() <= kHead + kTail)
        return QString();
    return script.mid(kHead, script.size() - kHead - kTail);
}

void writeAttributeColumns(ItemTable &table, quint64 key, const QStringList &properties)
{
    for (const QString &entry : properties) {
        // The split is at the first colon, so "材质:棉:麻" gives the name "材质" and the value "棉:麻".
        // colon > 0 rules out both a missing colon (-1) and one at index 0.
        const qsizetype colon = entry.indexOf(u':');
        if (colon > 0)
            table.setNamedAttributeOfKey(key, entry.left(colon), entry.mid(colon + 1));
    }
}

QString itemKeyOfLink(const QString &link)
{
    static const QRegularExpression taobaoId(QStringLiteral("[?&]id=(\\d+)"));
    static const QRegularExpression offerId(QStringLiteral("/offer/(\\d+)"));
    for (const QRegularExpression *pattern : {&taobaoId, &offerId}) {
        const QRegularExpressionMatch match = pattern->match(link);
        if (match.hasMatch())
            return match.captured(1);
    }
    // Without an id, links that differ only in leading or trailing blanks still give the same key.
    return link.trimmed();
}

QSet<QString> itemKeysInTable(const ItemTable &table)
{
    QSet<QString> keys;
    const int rows = table.rowCount();
    // Row 0 is the header and is skipped; empty link cells add no key.
    for (int row = 1; row < rows; ++row) {
        const QString link = table.cell(ItemTable::ColLink, row);
        if (!link.isEmpty())
            keys.insert(itemKeyOfLink(link));
    }
    return keys;
}

QString harvestedLinkLine(const QString &link)
{
    return QStringLiteral("成功：") + link;
}

QString skippedLinkLine(const QString &link)
{
    return QStringLiteral("跳过：") + link + QStringLiteral("（商品已在表格中）");
}

QString itemPageFailure(const QString &page, const QString &fetchFailure, bool holdsItem)
{
    // The client's own failure reason takes priority, so the page checks only apply to a fetch
    // that reported no failure.
    if (!fetchFailure.isEmpty())
        return fetchFailure;
    if (isFailedFetch(page))
        return QStringLiteral("页面为空");
    if (!holdsItem)
        return QStringLiteral("页面上没有找到商品");
    return QString();
}

QString RunTally::summary() const
{
    QString text = (stopped ? QStringLiteral("已停止：成功 ") : QStringLiteral("完成：成功 ")) +
                   QString::number(harvested) + QStringLiteral("，失败 ") + QString::number(failed);
    if (skipped > 0)
        text += QStringLiteral("，跳过 ") + QString::number(skipped);
    return text;
}
