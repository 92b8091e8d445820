// SPDX-License-Identifier: MIT
#include "export/PropertyCode.h"

#include "util/CommaText.h"
#include "util/Trim.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kWindow = 500;

// The object text that begins at the first place the needle occurs: at most kWindow characters,
// cut before their first "}" (nothing when they hold none). Null when the needle is absent.
QStringView objectAt(const QString &answer, const QString &needle)
{
    if (needle.isEmpty())
        return {};
    const qsizetype start = answer.indexOf(needle);
    if (start < 0)
        return {};
    const QStringView window = QStringView(answer).mid(start, kWindow);
    const qsizetype close = window.indexOf(u'}');
    return close < 0 ? QStringView(u"") : window.first(close);
}

QString capture(const QRegularExpression &pattern, QStringView text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString escapeSolidus(QString text)
{
    return text.replace(u'/', QLatin1StringView("\\/"));
}

QString nameNeedle(const QString &name)
{
    return QStringLiteral("\"name\":\"") + escapeSolidus(name);
}

} // namespace

QString propertyCode(const QString &answer, const QString &name, const QString &value)
{
    static const QRegularExpression pidPattern(QStringLiteral(",\"pid\":([^,]*)"));
    // The id ends at the next member as well as at the object's end: a value object with members
    // after "vid" must not carry them into the code.
    static const QRegularExpression vidPattern(QStringLiteral(",\"vid\":([^,}]*)"));
    static const QRegularExpression parentVidPattern(QStringLiteral(",\"parent_vid\":([^,]*)"));

    const QString valueText = escapeSolidus(trimText(value));
    if (valueText.isEmpty())
        return {};

    const QString pid = capture(pidPattern, objectAt(answer, nameNeedle(name)));

    QStringView valueObject = objectAt(answer, nameNeedle(valueText));
    if (valueObject.isNull())
        valueObject = objectAt(answer, valueText);
    QString vid = capture(vidPattern, valueObject);
    if (trimText(vid).isEmpty())
        vid = capture(parentVidPattern, valueObject);

    if (trimText(pid).isEmpty() || trimText(vid).isEmpty())
        return {};
    return pid + u':' + vid + u';';
}

QString categoryPropertyPairs(const QString &answer, const QString &propertyList)
{
    if (answer.isEmpty() || answer == QLatin1StringView("error"))
        return {};
    QString pairs;
    for (const QString &entry : commaTextRead(propertyList)) {
        const qsizetype colon = entry.indexOf(u':');
        const QString name = colon < 0 ? QString() : entry.left(colon);
        const QString value = trimText(colon < 0 ? entry : entry.mid(colon + 1));
        for (const QString &piece : value.split(u' '))
            pairs += propertyCode(answer, name, piece);
    }
    pairs.chop(1); // the last ";"
    return pairs;
}
