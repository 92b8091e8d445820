// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// The progress of a run on standard error: on a terminal one line redrawn in place with a bar,
// items done / total, the rate and the time left; otherwise one plain line per item; nothing
// when quiet.
class ProgressDisplay
{
public:
    enum class Style
    {
        Terminal,
        PlainLines,
        Quiet
    };
    // The style for standard error as it is: a terminal or not, unless quiet.
    static Style styleForStandardError(bool quiet);

    ProgressDisplay(Style style, QString label, FILE *out = stderr);

    void update(int done, int total);
    // Ends the redrawn line, so that what follows starts on a line of its own.
    void finish();

private:
    QString terminalLine(int done, int total) const;

    const Style m_style;
    const QString m_label;
    FILE *const m_out;
    QElapsedTimer m_clock;
    int m_lastDone = -1;
    bool m_drawn = false;
};
