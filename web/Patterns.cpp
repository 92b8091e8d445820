// SPDX-License-Identifier: MIT
#include "web/Patterns.h"

#include <QRegularExpression>

namespace {

// Patterns come from the program and from the configured hosts; a host that breaks one should
// be visible in the log rather than only in missing values.
bool usable(const QRegularExpression &expression)
{
    if (expression.isValid())
        return true;
    qWarning("invalid pattern \"%s\": %s at offset %lld", qUtf8Printable(expression.pattern()),
             qUtf8Printable(expression.errorString()),
             static_cast<long long>(expression.patternErrorOffset()));
    return false;
}

} // namespace

QString patterns::firstCaptureCaseSensitive(const QString &pattern, const QString &text,
                                            bool wholeMatch)
{
    const QRegularExpression expression(pattern);
    if (!usable(expression))
        return {};
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return {};
    return match.captured(wholeMatch ? 0 : 1);
}

QStringList patterns::allCapturesIgnoringCase(const QString &pattern, const QString &text,
                                              bool wholeMatch)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!usable(expression))
        return {};
    const int groups = expression.captureCount();
    QStringList found;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (wholeMatch)
            found.append(match.captured(0));
        for (int group = 1; group <= groups; ++group)
            found.append(match.captured(group));
    }
    return found;
}

QStringList patterns::splitAtEvery(const QString &text, const QString &delimiter)
{
    if (delimiter.isEmpty())
        return {text};
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(delimiter); at >= 0; at = text.indexOf(delimiter, from)) {
        parts.append(text.mid(from, at - from));
        from = at + delimiter.size();
    }
    parts.append(text.mid(from));
    return parts;
}
