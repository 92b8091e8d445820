// SPDX-License-Identifier: MIT
#include "util/Json.h"

#include <QTest>

namespace {

// Marker returned by readAndWrite when readJson gives no value, so rows that must fail share one
// string column with rows that must succeed.
const QString kNone = QStringLiteral("<no value>");

// Reads the text and writes any value back with writeJson, so each row pins both the reader and
// the compact writer; a failed read gives kNone.
QString readAndWrite(const QString &text)
{
    const std::optional<JsonValue> value = readJson(text);
    return value ? writeJson(*value) : kNone;
}

// Builds an array nested depth levels deep; for example, nested(2) gives "[[]]". The rows below
// accept 512 levels and refuse 600.
QString nested(int depth)
{
    return QString(depth, u'[') + QString(depth, u']');
}

} // namespace

class TestJson : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_data();
    void write();
    void roundTrip();
    void members();
    void toText_data();
    void toText();
};

// Each case reads the text and writes the value back compactly (or kNone when nothing reads).
void TestJson::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("object") << R"({"a": 1, "b": [true, false, null]})"
                            << R"({"a":1,"b":[true,false,null]})";
    // Unquoted keys and single-quoted strings are read. The writer always uses double quotes and
    // leaves non-ASCII characters unescaped.
    QTest::newRow("unquoted keys, single quotes")
        << QStringLiteral("{location:'浙江 杭州',carriage:\"10.00\"}")
        << QStringLiteral(R"({"location":"浙江 杭州","carriage":"10.00"})");
    QTest::newRow("quote of the other kind inside") << R"({'a':'say "hi"',"b":"it's"})"
                                                    << R"({"a":"say \"hi\"","b":"it's"})";
    QTest::newRow("escaped quote of the same kind") << R"(['it\'s',"say \"hi\""])"
                                                    << R"(["it's","say \"hi\""])";
    QTest::newRow("usual escapes")
        << R"(["\n\t\r\b\f\\\/"])" << QStringLiteral("[\"\n\t\r\b\f\\\\\\/\"]");
    QTest::newRow("unicode escapes, surrogate pair")
        << R"(["\u4e2d\u6587 \ud83d\ude00"])" << QStringLiteral("[\"中文 😀\"]");
    QTest::newRow("unknown escape is the character") << R"(["\x\q"])"
                                                     << R"(["xq"])";
    QTest::newRow("short unicode escape is a u") << R"(["\u12G4","\u00"])"
                                                 << R"(["u12G4","u00"])";
    QTest::newRow("raw control characters") << QStringLiteral("{\"a\":\"line\nnext\ttab\r\x01\"}")
                                            << QStringLiteral("{\"a\":\"line\nnext\ttab\r\x01\"}");
    // Reading ends after the first complete value; whatever follows, valid or not, is ignored.
    QTest::newRow("text after the value ignored") << R"({"a":1});garbage{)"
                                                  << R"({"a":1})";
    QTest::newRow("blanks and control characters before") << "\r\n\t {a:1}"
                                                          << R"({"a":1})";
    QTest::newRow("trailing commas") << "{a:[1,2,],}"
                                     << R"({"a":[1,2]})";
    // Numbers are written from their source text, so "-1.50e+3" and "12." are not normalised.
    QTest::newRow("numbers keep their text") << "[-1.50e+3,0,12.]"
                                             << "[-1.50e+3,0,12.]";
    // The e is left out of the number because no digit follows it. Since trailing text is ignored,
    // the result is 7.
    QTest::newRow("exponent without digits ends the number") << "7e"
                                                             << "7";
    QTest::newRow("top-level string") << "'abc' tail"
                                      << R"("abc")";
    QTest::newRow("empty containers") << "[{},[],'']"
                                      << R"([{},[],""])";
    QTest::newRow("keys with dashes and digits") << "{item-id:1,2x:2}"
                                                 << R"({"item-id":1,"2x":2})";
    QTest::newRow("512 levels") << nested(512) << nested(512);

    QTest::newRow("empty text") << "" << kNone;
    QTest::newRow("fetch failure text") << "error" << kNone;
    QTest::newRow("unterminated object") << R"({"a":1)" << kNone;
    QTest::newRow("unterminated string") << R"({"a":"abc})" << kNone;
    QTest::newRow("backslash at the end") << R"(["abc\)" << kNone;
    QTest::newRow("missing colon") << R"({"a" 1})" << kNone;
    QTest::newRow("missing comma") << "[1 2]" << kNone;
    QTest::newRow("empty key") << "{:1}" << kNone;
    // An unquoted word is taken as a key but not as a value.
    QTest::newRow("bare word value") << "{a:abc}" << kNone;
    QTest::newRow("lone minus") << "[-]" << kNone;
    // 600 levels exceed the reader's depth limit, which lies somewhere between 512 and 600.
    QTest::newRow("too deep") << nested(600) << kNone;
}

void TestJson::read()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(readAndWrite(text), written);
}

void TestJson::write_data()
{
    QTest::addColumn<JsonValue>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("minimal escaping")
        << JsonValue::string(QStringLiteral("a\"b\\c/d") + QChar(0) +
                             QStringLiteral("e\nf\rg\th\x01\x1f中文😀"))
        << QStringLiteral("\"a\\\"b\\\\c\\/d\\u0000e\nf\rg\th\x01\x1f中文😀\"");
    JsonValue row = JsonValue::object();
    row.insert("0", JsonValue::string("1"));
    row.insert("1", JsonValue::string(" "));
    row.insert("12", JsonValue::string(""));
    JsonValue table = JsonValue::array();
    table.append(row);
    table.append(JsonValue::object());
    QTest::newRow("table rows in member order")
        << table << QStringLiteral(R"([{"0":"1","1":" ","12":""},{}])");
    JsonValue scalars = JsonValue::array();
    // A default JsonValue is null. A number built from text keeps that text ("1.50"), while one
    // built from a double is written as 0.25.
    scalars.append(JsonValue());
    scalars.append(JsonValue::boolean(true));
    scalars.append(JsonValue::number(QStringLiteral("1.50")));
    scalars.append(JsonValue::number(0.25));
    QTest::newRow("scalars") << scalars << QStringLiteral("[null,true,1.50,0.25]");
    QTest::newRow("empty string") << JsonValue::string(QString()) << QStringLiteral("\"\"");
}

void TestJson::write()
{
    QFETCH(JsonValue, value);
    QFETCH(QString, text);
    QCOMPARE(writeJson(value), text);
}

void TestJson::roundTrip()
{
    JsonValue rows = JsonValue::array();
    const QStringList cells{"序号",
                            QStringLiteral("<a href=\"x/y\">\\</a>\r\n\t"),
                            QString(QChar(0)) + "x",
                            QString(),
                            "'single'",
                            "😀"};
    for (int r = 0; r < 3; ++r) {
        JsonValue row = JsonValue::object();
        // Each row rotates the cells by its index, so every column holds different text in each
        // row. For r = 2 and c = 5 the cell is (5 + 2) % 6 = 1.
        for (int c = 0; c < cells.size(); ++c)
            row.insert(QString::number(c), JsonValue::string(cells.at((c + r) % cells.size())));
        rows.append(row);
    }
    const std::optional<JsonValue> back = readJson(writeJson(rows));
    QVERIFY(back.has_value());
    // The null QString cell is written as "" and reads back as an empty string, so this comparison
    // also requires those two to compare equal.
    QCOMPARE(*back, rows);
}

void TestJson::members()
{
    const std::optional<JsonValue> value = readJson(u"{a:'1',b:{c:[10,'x']},a:'2'}");
    QVERIFY(value && value->isObject());
    // The repeated name is kept as a second member, so the object reports three members for two
    // distinct names.
    QCOMPARE(value->size(), 3);
    // A repeated name: the last one counts.
    QCOMPARE(value->value(u"a").toText(), QStringLiteral("2"));
    QVERIFY(value->value(u"missing").isNull());
    QVERIFY(!value->find(u"A"));
    const JsonValue list = value->value(u"b").value(u"c");
    QVERIFY(list.isArray());
    QCOMPARE(list.at(0).toNumber(), 10.0);
    QCOMPARE(list.at(1).toText(), QStringLiteral("x"));
    QVERIFY(list.at(2).isNull());
    QVERIFY(list.at(-1).isNull());
}

void TestJson::toText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("asText");
    // toText gives a string's content without quotes, a number's source text, "true" for true, an
    // empty string for null, and for an object its compact written form with the slash escaped.
    QTest::newRow("string") << "'a b'"
                            << "a b";
    QTest::newRow("number literal") << "10.00"
                                    << "10.00";
    QTest::newRow("true") << "true"
                          << "true";
    QTest::newRow("null") << "null"
                          << "";
    QTest::newRow("object") << "{a : 'x/y'}"
                            << R"({"a":"x\/y"})";
}

void TestJson::toText()
{
    QFETCH(QString, text);
    QFETCH(QString, asText);
    const std::optional<JsonValue> value = readJson(text);
    QVERIFY(value.has_value());
    QCOMPARE(value->toText(), asText);
}

QTEST_GUILESS_MAIN(TestJson)
#include "test_json.moc"
