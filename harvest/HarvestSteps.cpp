// SPDX-License-Identifier: MIT
#include "harvest/HarvestSteps.h"

#include "harvest/ItemTable.h"
#include "web/WebClient.h"

bool isFailedFetch(const QString &text)
{
    return text.isEmpty() || text == kFetchError;
}

std::optional<QString> descriptionOfReply(const QString &reply)
{
    constexpr int kHead = 10, kTail = 3;
    if (isFailedFetch(reply))
        return std::nullopt;
    if (reply.size() <= kHead + kTail)
        return QString();
    return reply.mid(kHead, reply.size() - kHead - kTail);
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
