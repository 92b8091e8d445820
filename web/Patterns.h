// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The pattern operations that cut values out of pages. A pattern that cannot be used matches
// nothing: the result is the same as for a page without the value (the pattern is logged).
// Each thread keeps its patterns compiled for the next call.
namespace patterns {

// A text checked once for the pattern engine, so that many patterns can run over a whole page
// without each checking it again. Lone surrogates, which no decoder of ours produces, become
// U+FFFD.
class CheckedText
{
public:
    explicit CheckedText(const QString &text);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The first match, letter case significant: capture group 1, or the whole match with
// wholeMatch; the empty text when nothing matches.
QString firstCaptureCaseSensitive(const QString &pattern, const CheckedText &text,
                                  bool wholeMatch = false);
QString firstCaptureCaseSensitive(const QString &pattern, const QString &text,
                                  bool wholeMatch = false);

// Every match, letter case ignored: each match's capture groups in order, preceded by the whole
// match with wholeMatch; empty when nothing matches.
QStringList allCapturesIgnoringCase(const QString &pattern, const CheckedText &text,
                                    bool wholeMatch = false);
QStringList allCapturesIgnoringCase(const QString &pattern, const QString &text,
                                    bool wholeMatch = false);

// The position of the first occurrence of the literal text at or after from, -1 when there is
// none. On whole pages the compiled engine finds a literal several times faster than a plain
// search.
qsizetype indexOfLiteral(const CheckedText &text, const QString &literal, qsizetype from = 0);

// What open([\w\W]+)close captures, found with plain searches: the text from the first `open` to
// the last `close` after it, at least one character; empty when there is no such stretch.
QString greedyBetween(const QString &text, const QString &open, const QString &close);

// The text cut at every occurrence of the delimiter; always at least one entry, the whole text
// for an empty delimiter.
QStringList splitAtEvery(const QString &text, const QString &delimiter);

} // namespace patterns
