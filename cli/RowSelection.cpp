// SPDX-License-Identifier: MIT
#include "cli/RowSelection.h"

#include <QRegularExpression>

#include <algorithm>

RowSelection parseRowSelection(const QString &text, int rowCount)
{
    RowSelection result;
    const QString trimmed = text.trimmed();
    // "none" and "all" are matched exactly after trimming, so "ALL" goes on to the number parser
    // and fails there.
    if (trimmed == QLatin1String("none"))
        return result;
    if (trimmed == QLatin1String("all")) {
        for (int row = 1; row <= rowCount; ++row)
            result.rows.append(row);
        return result;
    }
    // Each comma-separated part is one number or an inclusive range, with blanks allowed around
    // the parts; the limit of nine digits keeps toInt within int.
    static const QRegularExpression item(
        QStringLiteral("^\\s*(\\d{1,9})\\s*(?:-\\s*(\\d{1,9})\\s*)?$"));
    for (const QString &part : trimmed.split(u',')) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch()) {
            result.error =
                QStringLiteral("无法识别的行号“%1”（应为 all、none 或 1,3-7 这样的行号）")
                    .arg(part.trimmed());
            return result;
        }
        const int first = match.captured(1).toInt();
        const int last = match.hasCaptured(2) ? match.captured(2).toInt() : first;
        // A first row below 1 catches "0", and a reversed range such as "7-3" is refused rather
        // than swapped; "3-12" with 10 rows also fails.
        if (first < 1 || last < first || last > rowCount) {
            result.error =
                QStringLiteral("行号“%1”不在 1 到 %2 之间").arg(part.trimmed()).arg(rowCount);
            return result;
        }
        for (int row = first; row <= last; ++row)
            result.rows.append(row);
    }
    // Overlapping parts such as "1-4,3" collapse to 1, 2, 3, 4 in ascending order.
    std::sort(result.rows.begin(), result.rows.end());
    result.rows.erase(std::unique(result.rows.begin(), result.rows.end()), result.rows.end());
    return result;
}
