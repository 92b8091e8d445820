// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The run log's line for an address that gave nothing: the address, then the reason in
// brackets, as the other Chinese messages give theirs.
inline QString failureLogLine(const QString &address, const QString &reason)
{
    return QStringLiteral("失败：") + address + QStringLiteral("（") + reason +
           QStringLiteral("）");
}
