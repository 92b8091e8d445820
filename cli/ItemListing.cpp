// SPDX-License-Identifier: MIT
#include "cli/ItemListing.h"

#include "harvest/ItemTable.h"
#include "util/CommaText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Each tab, line feed and carriage return becomes one blank, so the cell keeps its length; for
// example, "a\tb\r\nc" becomes "a b  c".
QString oneLine(QString cell)
{
    for (QChar &c : cell) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return cell;
}

// The property cell holds the page's entries in page order as comma text, each "name:value";
// an entry without a colon has the empty name, as in the attribute columns.
QJsonArray propertiesOf(const QString &cell)
{
    QJsonArray properties;
    for (const QString &entry : commaTextRead(cell)) {
        const qsizetype colon = entry.indexOf(u':');
        QJsonObject property;
        // The entry is split at its first colon only, so "size:10:20" gives name "size" and value
        // "10:20", while "red" gives an empty name and value "red".
        property.insert(QStringLiteral("name"), colon < 0 ? QString() : entry.left(colon));
        property.insert(QStringLiteral("value"), colon < 0 ? entry : entry.mid(colon + 1));
        properties.append(property);
    }
    return properties;
}

} // namespace

QByteArray itemTableTsv(const ItemTable &table)
{
    QByteArray out;
    const QList<QStringList> rows = table.snapshot();
    // Row 0 of the snapshot is taken as the header and skipped; the printed number is the snapshot
    // index, so the first data row is 1.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        const QStringList fields = {
            QString::number(r),
            ItemTable::isSelectionMark(row.at(ItemTable::ColSelect)) ? QStringLiteral("1")
                                                                     : QStringLiteral("0"),
            oneLine(row.at(ItemTable::ColTitle)),
            oneLine(row.at(ItemTable::ColCategory)),
            oneLine(row.at(ItemTable::ColPrice)),
            oneLine(row.at(ItemTable::ColDelivery)),
            oneLine(row.at(ItemTable::ColLink)),
        };
        // Every row, the last included, ends with a line feed, and no header line is written.
        out += fields.join(u'\t').toUtf8() + '\n';
    }
    return out;
}

QByteArray itemTableJson(const ItemTable &table)
{
    QByteArray out = "[";
    const QList<QStringList> rows = table.snapshot();
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        QJsonObject item;
        item.insert(QStringLiteral("row"), int(r));
        // Here selected is a JSON boolean, whereas the tab-separated listing prints 1 or 0.
        item.insert(QStringLiteral("selected"),
                    ItemTable::isSelectionMark(row.at(ItemTable::ColSelect)));
        item.insert(QStringLiteral("title"), row.at(ItemTable::ColTitle));
        item.insert(QStringLiteral("category"), row.at(ItemTable::ColCategory));
        item.insert(QStringLiteral("price"), row.at(ItemTable::ColPrice));
        item.insert(QStringLiteral("delivery"), row.at(ItemTable::ColDelivery));
        item.insert(QStringLiteral("description"), row.at(ItemTable::ColDescription));
        item.insert(QStringLiteral("localDescription"), row.at(ItemTable::ColEditedDescription));
        item.insert(QStringLiteral("properties"), propertiesOf(row.at(ItemTable::ColProperties)));
        item.insert(QStringLiteral("link"), row.at(ItemTable::ColLink));
        item.insert(QStringLiteral("watermark"), row.at(ItemTable::ColWatermark));
        // Compact output keeps each object on one line; the first follows "[" after a line break
        // and later ones follow ",\n". Two rows give "[\n{...},\n{...}\n]\n", and no rows give
        // "[\n]\n".
        out += (r > 1 ? ",\n" : "\n") + QJsonDocument(item).toJson(QJsonDocument::Compact);
    }
    out += "\n]\n";
    return out;
}
