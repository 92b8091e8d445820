// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringView>

#include <optional>

// A JSON value as the program reads and writes it: null, true/false, a number (kept as the text
// it was written with), a string, an array or an object whose members keep their order.
class JsonValue
{
public:
    enum class Type
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };
    using Member = QPair<QString, JsonValue>;

    JsonValue() = default;
    static JsonValue boolean(bool value);
    // A number from its JSON text ("12", "-0.5e3"); the text is written back unchanged.
    static JsonValue number(const QString &literal);
    static JsonValue number(double value);
    static JsonValue string(const QString &text);
    static JsonValue array();
    static JsonValue object();

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isObject() const { return m_type == Type::Object; }
    bool isArray() const { return m_type == Type::Array; }
    bool isString() const { return m_type == Type::String; }

    // The value as a text: a string's text, a number's literal, "true" or "false"; the empty
    // text for null; the compact JSON text of an array or object.
    QString toText() const;
    double toNumber() const;
    bool toBool() const { return m_bool; }

    // Arrays: the elements; objects: the members in the order read or inserted.
    qsizetype size() const;
    const QList<JsonValue> &elements() const { return m_elements; }
    const QList<Member> &members() const { return m_members; }
    // Element i, or a null value when there is none.
    const JsonValue &at(qsizetype i) const;
    void append(const JsonValue &value);

    // The member of that name (the last one when a name repeats), or null when there is none.
    const JsonValue *find(QStringView name) const;
    JsonValue value(QStringView name) const;
    // Appends a member; does not look for an earlier one of the same name.
    void insert(const QString &name, const JsonValue &value);

    bool operator==(const JsonValue &other) const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    QString m_text; // string text or number literal
    QList<JsonValue> m_elements;
    QList<Member> m_members;
};

// Reads the first complete JSON value of the text, leniently: object keys may be unquoted,
// strings may be in single or double quotes and may hold raw control characters, trailing
// commas are accepted, and whatever follows the value is ignored. The usual escapes are
// understood (\uXXXX included); an unknown escape stands for the character after the
// backslash. No value when the text does not start (after blanks) with a complete value, or
// nests deeper than 512 levels.
std::optional<JsonValue> readJson(QStringView text);

// Compact JSON: no blanks between tokens. Strings are escaped minimally: the quotation mark as
// \", the reverse solidus as \\, the solidus as \/ and the character of code 0 as \u0000; every
// other character, control characters and non-ASCII ones included, is written unchanged. The
// saved item table depends on exactly this escaping.
QString writeJson(const JsonValue &value);
// Appends one string, quoted and escaped as above, for writers that build large texts directly.
void appendJsonString(QString &out, QStringView text);
Q_DECLARE_METATYPE(JsonValue)
