// SPDX-License-Identifier: MIT
#include "web/Patterns.h"

#include <QHash>
#include <QRegularExpression>

namespace patterns {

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

// The program uses a few dozen patterns; hosts and shops vary a few of them, so the cache is
// emptied when it fills rather than growing without end.
constexpr qsizetype kMostCachedPatterns = 128;

// The compiled pattern, from this thread's cache; an invalid one is logged when compiled.
QRegularExpression compiled(const QString &pattern, bool ignoreCase)
{
    thread_local QHash<QString, QRegularExpression> caseSensitive;
    thread_local QHash<QString, QRegularExpression> caseInsensitive;
    QHash<QString, QRegularExpression> &cache = ignoreCase ? caseInsensitive : caseSensitive;
    const auto found = cache.constFind(pattern);
    if (found != cache.cend())
        return *found;
    if (cache.size() >= kMostCachedPatterns)
        cache.clear();
    QRegularExpression expression(pattern, ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                      : QRegularExpression::NoPatternOption);
    if (usable(expression))
        expression.optimize();
    cache.insert(pattern, expression);
    return expression;
}

constexpr auto kChecked = QRegularExpression::DontCheckSubjectStringMatchOption;

// Pages rarely hold a surrogate at all, so they are looked for block by block in a loop the
// compiler can vectorise; only a text that holds one is checked code point by code point.
bool holdsSurrogate(QStringView text)
{
    constexpr qsizetype kBlock = 64;
    const char16_t *c = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        unsigned found = 0;
        for (qsizetype j = 0; j < kBlock; ++j)
            found |= unsigned((c[i + j] & 0xF800) == 0xD800);
        if (found)
            return true;
    }
    for (; i < size; ++i) {
        if ((c[i] & 0xF800) == 0xD800)
            return true;
    }
    return false;
}

} // namespace

CheckedText::CheckedText(const QString &text) : m_text(text)
{
    if (!holdsSurrogate(m_text) || QStringView(m_text).isValidUtf16())
        return;
    QChar *c = m_text.data();
    const qsizetype size = m_text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < size && c[i + 1].isLowSurrogate())
            ++i;
        else if (c[i].isSurrogate())
            c[i] = QChar::ReplacementCharacter;
    }
}

QString firstCaptureCaseSensitive(const QString &pattern, const CheckedText &text, bool wholeMatch)
{
    const QRegularExpression expression = compiled(pattern, false);
    if (!expression.isValid())
        return {};
    const QRegularExpressionMatch match =
        expression.match(text.text(), 0, QRegularExpression::NormalMatch, kChecked);
    if (!match.hasMatch())
        return {};
    return match.captured(wholeMatch ? 0 : 1);
}

QString firstCaptureCaseSensitive(const QString &pattern, const QString &text, bool wholeMatch)
{
    return firstCaptureCaseSensitive(pattern, CheckedText(text), wholeMatch);
}

QStringList allCapturesIgnoringCase(const QString &pattern, const CheckedText &text,
                                    bool wholeMatch)
{
    const QRegularExpression expression = compiled(pattern, true);
    if (!expression.isValid())
        return {};
    const int groups = expression.captureCount();
    QStringList found;
    QRegularExpressionMatchIterator matches =
        expression.globalMatch(text.text(), 0, QRegularExpression::NormalMatch, kChecked);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (wholeMatch)
            found.append(match.captured(0));
        for (int group = 1; group <= groups; ++group)
            found.append(match.captured(group));
    }
    return found;
}

QStringList allCapturesIgnoringCase(const QString &pattern, const QString &text, bool wholeMatch)
{
    return allCapturesIgnoringCase(pattern, CheckedText(text), wholeMatch);
}

qsizetype indexOfLiteral(const CheckedText &text, const QString &literal, qsizetype from)
{
    if (literal.isEmpty())
        return from <= text.text().size() ? from : -1;
    const QRegularExpression expression = compiled(QRegularExpression::escape(literal), false);
    const QRegularExpressionMatch match =
        expression.match(text.text(), from, QRegularExpression::NormalMatch, kChecked);
    return match.hasMatch() ? match.capturedStart() : -1;
}

QString greedyBetween(const QString &text, const QString &open, const QString &close)
{
    const qsizetype first = text.indexOf(open);
    if (first < 0)
        return {};
    const qsizetype begin = first + open.size();
    // A later `open` cannot do better: any `close` after it is after the first one too.
    const qsizetype last = text.lastIndexOf(close);
    if (last <= begin)
        return {};
    return text.mid(begin, last - begin);
}

QStringList splitAtEvery(const QString &text, const QString &delimiter)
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

} // namespace patterns
