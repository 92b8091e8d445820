// SPDX-License-Identifier: MIT
#pragma once

#include "export/PackageRow.h"

#include <QList>
#include <QString>

// The configured description of one data line: comma-separated fields holding literal text and
// the k_* placeholders. Parsed once per export, then filled for every row.
//
// Each comma of the template becomes a tab; commas inside the inserted values stay commas, so a
// data line always has exactly as many tab-separated fields as the template has comma-separated
// fields. Placeholders are recognised in the template alone, in one left-to-right pass, so an
// inserted value is never scanned again (a description holding "stock_id" keeps it). Every
// value is made safe for its field: line breaks removed, tabs turned into blanks, and double
// quotes doubled once inside a field the template quotes; the template's own text loses tabs
// and line breaks the same way. An unquoted field that receives a double quote is written
// quoted, so a quote-aware reader still sees the value as inserted.
class RowTemplate
{
public:
    explicit RowTemplate(const QString &text);

    // Appends the row's data line, without its line feed.
    void appendLine(const PackageRow &row, QString &out) const;
    // An upper bound of the length of the row's data line.
    qsizetype longestLine(const PackageRow &row) const;

private:
    // A piece of a field: literal template text, or the placeholder's value when value is set.
    struct Segment
    {
        QString literal;
        QString PackageRow::*value = nullptr;
    };
    struct Field
    {
        QList<Segment> segments;
        bool quoted = false; // starts and ends with a double quote
    };

    void appendField(const Field &field, const PackageRow &row, QString &out) const;

    QList<Field> m_fields;
};
