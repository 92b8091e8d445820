// SPDX-License-Identifier: MIT
#include "cli/ProgressDisplay.h"

#include <unistd.h>

namespace {

constexpr int kBarWidth = 24;

QString clockText(qint64 seconds)
{
    // Hours are not wrapped at 24; for example, 3725 seconds give "01:02:05".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace

ProgressDisplay::Style ProgressDisplay::styleForStandardError(bool quiet)
{
    if (quiet)
        return Style::Quiet;
    // When not quiet, a redirected or piped standard error gets plain lines with no escape codes.
    return isatty(STDERR_FILENO) ? Style::Terminal : Style::PlainLines;
}

ProgressDisplay::ProgressDisplay(Style style, QString label, FILE *out)
    : m_style(style), m_label(std::move(label)), m_out(out)
{
    m_clock.start();
}

void ProgressDisplay::update(int done, int total)
{
    // A total of 0 is the end of a run that hides its progress: nothing to show.
    if (m_style == Style::Quiet || done == m_lastDone || total <= 0)
        return;
    m_lastDone = done;
    if (m_style == Style::PlainLines) {
        std::fprintf(m_out, "%s %d/%d\n", qPrintable(m_label), done, total);
    } else {
        // Clear to the end of the line: the new text may be shorter than the last.
        std::fprintf(m_out, "\r%s\x1b[K", qPrintable(terminalLine(done, total)));
        // This records that the cursor sits at the end of a drawn line, which finish() then closes
        // with a line feed.
        m_drawn = true;
    }
    std::fflush(m_out);
}

void ProgressDisplay::finish()
{
    if (m_drawn)
        std::fputc('\n', m_out);
    m_drawn = false;
}

QString ProgressDisplay::terminalLine(int done, int total) const
{
    // The product is computed in 64 bits so that done times the width cannot overflow; for
    // example, 7 of 10 fills 16 of 24 cells (168 / 10, truncated).
    const int filled = total > 0 ? int(qint64(kBarWidth) * done / total) : 0;
    const double seconds = m_clock.elapsed() / 1000.0;
    const double rate = seconds > 0 ? done / seconds : 0;
    QString line = QStringLiteral("%1 [%2%3] %4/%5  %6 个/秒")
                       .arg(m_label, QString(filled, u'#'), QString(kBarWidth - filled, u'.'))
                       .arg(done)
                       .arg(total)
                       .arg(rate, 0, 'f', 1);
    // The time left appears only once a rate is known; for example, 40 items left at 2.5 per
    // second give 16 s, rounded to the nearest second, shown as "00:00:16".
    if (rate > 0 && total >= done)
        line += QStringLiteral("  剩余 ") + clockText(qint64((total - done) / rate + 0.5));
    return line;
}
