// SPDX-License-Identifier: MIT
#include "pictures/DetailsPictures.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
const QString kPictureEndings = QStringLiteral("jpg|gif|png|bmp|jpeg");
}

QStringList findPictureAddresses(const QString &prefix, const QString &details)
{
    const QRegularExpression pattern(QRegularExpression::escape(prefix) +
                                         QStringLiteral("[^\"]+(?:%1)").arg(kPictureEndings),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList addresses;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(details))
        addresses.append(match.captured(0));
    return addresses;
}

QString localDetailsText(const QString &details, const QHash<QString, QString> &localAddresses)
{
    QStringList alternatives;
    for (auto it = localAddresses.cbegin(); it != localAddresses.cend(); ++it) {
        if (!it.key().isEmpty())
            alternatives.append(QRegularExpression::escape(it.key()));
    }
    // Longer alternatives first: the expression takes the first alternative that matches. An
    // address counts only where the picture search would have ended it too (no further picture
    // ending before the next double quote), so an address that begins a longer one is not
    // replaced inside it.
    std::sort(alternatives.begin(), alternatives.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString expression = QStringLiteral("((?i:href)=\")[^\"]*");
    if (!alternatives.isEmpty())
        expression += QStringLiteral("|(?:%1)(?![^\"]*(?i:%2))")
                          .arg(alternatives.join(u'|'), kPictureEndings);
    const QRegularExpression pattern(expression);

    QString result;
    result.reserve(details.size());
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(details)) {
        result += QStringView(details).mid(copied, match.capturedStart() - copied);
        if (match.hasCaptured(1))
            result += match.captured(1);
        else
            result += localAddresses.value(match.captured(0));
        copied = match.capturedEnd();
    }
    result += QStringView(details).mid(copied);
    return result;
}
