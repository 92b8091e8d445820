// SPDX-License-Identifier: MIT
// The item table file: every cell of the table as compact JSON in code page 936, enciphered.
// [{"0":"序号","1":"选择",...},{"0":"1","1":" ",...},...] — one object per row, header first,
// members named by the column index.
#include "storage/ItemTableFile.h"
#include "harvest/ItemTable.h"
#include "storage/AES.h"
#include "storage/FileIO.h"
#include "util/CodePage936.h"
#include "util/Json.h"

#include <QDir>

#include <algorithm>

namespace {

const QByteArray kPassword = QByteArrayLiteral("qvtm");
constexpr int kKeySizeCode = 0;
// A file the program wrote spends at least six characters on every cell ("j":""); a hand-made
// one may leave members out. Up to this many cells are accepted whatever the file's length,
// beyond it the file has to pay for its cells, so a small damaged file cannot claim billions.
constexpr qint64 kFreeCells = 1 << 20;

QString tableJson(const QList<QStringList> &rows)
{
    qsizetype estimate = 2;
    for (const QStringList &row : rows) {
        estimate += 3;
        for (const QString &cell : row)
            estimate += cell.size() + 8;
    }
    QString json;
    json.reserve(estimate);
    json += u'[';
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            json += u',';
        json += u'{';
        const QStringList &row = rows[r];
        for (qsizetype j = 0; j < row.size(); ++j) {
            if (j > 0)
                json += u',';
            json += u'"' + QString::number(j) + QStringLiteral("\":");
            appendJsonString(json, row[j]);
        }
        json += u'}';
    }
    json += u']';
    return json;
}

// The column a member name stands for: its decimal text exactly ("7", not "07" or "+7"), below
// the column count; -1 otherwise.
qsizetype columnOf(const QString &name, qsizetype columns)
{
    if (name.isEmpty() || name.size() > 9 || (name.size() > 1 && name.front() == u'0'))
        return -1;
    qsizetype index = 0;
    for (const QChar c : name) {
        if (c < u'0' || c > u'9')
            return -1;
        index = index * 10 + (c.unicode() - u'0');
    }
    return index < columns ? index : -1;
}

// Short rows are fine: the table reads missing cells as empty.
QStringList rowCells(const JsonValue &element, qsizetype columns)
{
    QStringList cells;
    for (const JsonValue::Member &member : element.members()) {
        const qsizetype column = columnOf(member.first, columns);
        if (column < 0)
            continue;
        if (cells.size() <= column)
            cells.resize(column + 1);
        cells[column] = member.second.toText();
    }
    return cells;
}

// Each stage's text is let go as soon as the next one is made: a table file of page texts is
// many megabytes large.
std::optional<JsonValue> readTableJson(QByteArray fileBytes, qsizetype &plainLength)
{
    try {
        QByteArray plain = decipherBytes(fileBytes, kPassword, kKeySizeCode);
        fileBytes = QByteArray();
        const QString text = fromCodePage936(plain);
        plain = QByteArray();
        plainLength = text.size();
        return readJson(text);
    } catch (const CipherError &) {
        return std::nullopt;
    }
}

} // namespace

StateResult saveItemTableFile(const ItemTable &table, const QString &path)
{
    QByteArray plain = toCodePage936(tableJson(table.snapshot()));
    const QByteArray cipher = encipherBytes(plain, kPassword, kKeySizeCode);
    plain = QByteArray();
    return writeStateFile(path, cipher);
}

StateResult loadItemTableFile(ItemTable &table, const QString &path)
{
    FileBytes file = readStateFile(path);
    if (!file.error.isEmpty())
        return {file.error};
    if (!restoreItemTable(table, std::move(file.bytes)))
        return {QStringLiteral("商品表文件“%1”已损坏，读不出其中的商品表")
                    .arg(QDir::toNativeSeparators(path))};
    return {};
}

bool restoreItemTable(ItemTable &table, QByteArray fileBytes)
{
    qsizetype plainLength = 0;
    const std::optional<JsonValue> json = readTableJson(std::move(fileBytes), plainLength);
    if (!json || !json->isArray() || json->size() == 0)
        return false;
    const JsonValue &first = json->at(0);
    const qsizetype members = first.members().size();
    if (!first.isObject() || members == 0)
        return false;
    if (json->size() * members > std::max<qint64>(plainLength, kFreeCells))
        return false;

    QList<QStringList> rows;
    rows.reserve(std::max<qsizetype>(json->size(), 2));
    for (const JsonValue &element : json->elements())
        rows.append(rowCells(element, members));
    // The header alone comes back with one empty row below it.
    if (rows.size() < 2)
        rows.append(QStringList());
    // The fixed columns are always there: the harvest writes into them by number.
    const qsizetype columns = std::max<qsizetype>(members, ItemTable::FixedColumns);
    table.replaceAll(rows, static_cast<int>(columns));
    return true;
}
