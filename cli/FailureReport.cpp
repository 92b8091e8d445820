// SPDX-License-Identifier: MIT
#include "cli/FailureReport.h"

#include "storage/FileIO.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Failures keep their arrival order, and nothing checks for duplicates, so a link added twice is
// listed twice.
void FailureReport::add(const QString &link, const QString &reason)
{
    m_failures.append({link, reason});
}

QString FailureReport::text() const
{
    if (m_failures.isEmpty())
        return QString();
    // The header carries the count; for example, three failures give "失败 3 个：" followed by three
    // lines, each indented by two blanks with a tab between link and reason.
    QString text = QStringLiteral("失败 %1 个：\n").arg(m_failures.size());
    for (const Failure &failure : m_failures)
        text += QStringLiteral("  %1\t%2\n").arg(failure.link, failure.reason);
    return text;
}

QString FailureReport::writeJson(const QString &path) const
{
    QJsonArray failures;
    for (const Failure &failure : m_failures) {
        QJsonObject entry;
        entry.insert(QStringLiteral("link"), failure.link);
        entry.insert(QStringLiteral("reason"), failure.reason);
        failures.append(entry);
    }
    QJsonObject report;
    report.insert(QStringLiteral("failures"), failures);
    // With no failures the file still holds {"failures": []}, and only the write's error text is
    // passed back.
    return writeFileAtomically(path, QJsonDocument(report).toJson()).error;
}
