// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The pattern operations that cut values out of pages. A pattern that cannot be used matches
// nothing: the result is the same as for a page without the value (the pattern is logged).
namespace patterns {

// The first match, letter case significant: capture group 1, or the whole match with
// wholeMatch; the empty text when nothing matches.
QString firstCaptureCaseSensitive(const QString &pattern, const QString &text,
                                  bool wholeMatch = false);

// Every match, letter case ignored: each match's capture groups in order, preceded by the whole
// match with wholeMatch; empty when nothing matches.
QStringList allCapturesIgnoringCase(const QString &pattern, const QString &text,
                                    bool wholeMatch = false);

// The text cut at every occurrence of the delimiter; always at least one entry, the whole text
// for an empty delimiter.
QStringList splitAtEvery(const QString &text, const QString &delimiter);

} // namespace patterns
