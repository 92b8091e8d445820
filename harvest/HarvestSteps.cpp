// SPDX-License-Identifier: MIT
#include "harvest/HarvestSteps.h"

#include "harvest/ItemTable.h"
#include "web/WebClient.h"

bool isFailedFetch(const QString &text)
{
    return text.isEmpty() || text == kFetchError;
}

QString withoutLineContinuations(const QString &script)
{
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
            joined.chop(1);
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
    if (script.size() <= kHead + kTail)
        return QString();
    return script.mid(kHead, script.size() - kHead - kTail);
}

void writeAttributeColumns(ItemTable &table, quint64 key, const QStringList &properties)
{
    for (int i = 0; i < properties.size(); ++i) {
        const QString &entry = properties.at(i);
        const qsizetype colon = entry.indexOf(u':');
        if (colon < 0)
            table.setAttributeCellOfKey(key, i, QString(), entry);
        else
            table.setAttributeCellOfKey(key, i, entry.left(colon), entry.mid(colon + 1));
    }
}
