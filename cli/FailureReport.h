// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

// Every link that failed during a command, with the reason, in the order they failed. Shown at
// the end of the command and, on request, written as JSON:
// {"failures": [{"link": "...", "reason": "..."}, ...]}.
class FailureReport
{
public:
    void add(const QString &link, const QString &reason);
    bool isEmpty() const { return m_failures.isEmpty(); }

    // The lines for the terminal; nothing when there was no failure.
    QString text() const;
    // Writes the JSON file whole or not at all (an empty list when nothing failed, so that a
    // script finds the file of this run); the error for the user, empty on success.
    QString writeJson(const QString &path) const;

private:
    struct Failure
    {
        QString link;
        QString reason;
    };
    QList<Failure> m_failures;
};
