// SPDX-License-Identifier: MIT
#include "util/Json.h"

namespace {

// Deepest nesting value() accepts. Each object or array level passes depth + 1, so a value deeper
// than this makes the whole read give no value instead of recursing further.
constexpr int kMaxDepth = 512;

// Recursive-descent reader over one view of the text. m_pos only moves forward, and each parsing
// method starts at m_pos and leaves it just past what it took. The viewed text must outlive the
// reader.
class Reader
{
public:
    explicit Reader(QStringView text) : m_text(text) {}

    // Dispatches on the first character after blanks. The three literal words are matched by
    // prefix, so "trueish" reads as true and leaves "ish" for the caller, which fails inside a
    // container and is ignored at the top.
    std::optional<JsonValue> value(int depth)
    {
        skipBlanks();
        if (atEnd() || depth > kMaxDepth)
            return std::nullopt;
        const QChar c = peek();
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"' || c == u'\'') {
            std::optional<QString> text = string();
            if (!text)
                return std::nullopt;
            return JsonValue::string(*text);
        }
        if (c == u'-' || c.isDigit())
            return number();
        if (word(u"true"))
            return JsonValue::boolean(true);
        if (word(u"false"))
            return JsonValue::boolean(false);
        if (word(u"null"))
            return JsonValue();
        return std::nullopt;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return m_text.at(m_pos); }

    // Any character of code 32 or below separates tokens.
    void skipBlanks()
    {
        while (!atEnd() && peek().unicode() <= 32)
            ++m_pos;
    }

    // Advances past w only when the rest of the text starts with it; on no match m_pos stays where
    // it was.
    bool word(QStringView w)
    {
        if (!m_text.mid(m_pos).startsWith(w))
            return false;
        m_pos += w.size();
        return true;
    }

    // Called with m_pos on the opening brace. Members are appended in reading order, so a repeated
    // name keeps both entries and find() later sees the last. Any failure inside gives no value
    // for the whole object.
    std::optional<JsonValue> object(int depth)
    {
        ++m_pos; // {
        JsonValue result = JsonValue::object();
        for (;;) {
            skipBlanks();
            if (atEnd())
                return std::nullopt;
            if (peek() == u'}') {
                ++m_pos;
                return result;
            }
            std::optional<QString> name = key();
            if (!name)
                return std::nullopt;
            skipBlanks();
            if (atEnd() || peek() != u':')
                return std::nullopt;
            ++m_pos;
            std::optional<JsonValue> member = value(depth + 1);
            if (!member)
                return std::nullopt;
            result.insert(*name, *member);
            // separator() leaves the closing brace unread, so the next pass returns; a comma
            // followed by the brace is the accepted trailing comma, as in {a:1,}.
            if (!separator(u'}'))
                return std::nullopt;
        }
    }

    // Same loop as object() without names: [1,2,] reads as two elements, while [,1] fails because
    // a comma cannot start a value.
    std::optional<JsonValue> array(int depth)
    {
        ++m_pos; // [
        JsonValue result = JsonValue::array();
        for (;;) {
            skipBlanks();
            if (atEnd())
                return std::nullopt;
            if (peek() == u']') {
                ++m_pos;
                return result;
            }
            std::optional<JsonValue> element = value(depth + 1);
            if (!element)
                return std::nullopt;
            result.append(*element);
            if (!separator(u']'))
                return std::nullopt;
        }
    }

    // After a member or element: a comma, or the closing bracket left for the loop to take.
    bool separator(QChar close)
    {
        skipBlanks();
        if (atEnd())
            return false;
        if (peek() == u',') {
            ++m_pos;
            return true;
        }
        // Anything other than a comma or the close bracket, as in [1 2], fails the enclosing
        // container.
        return peek() == close;
    }

    // Characters that end an unquoted key: blanks, structural characters and both quotes. So {a
    // b:1} fails, because "b" stands where the colon after "a" is expected.
    static bool endsKey(QChar c)
    {
        return c.unicode() <= 32 || c == u':' || c == u',' || c == u'{' || c == u'}' || c == u'[' ||
               c == u']' || c == u'"' || c == u'\'';
    }

    // A quoted key is read like any string; otherwise the run up to the first endsKey character is
    // the key, and an empty run, as in {:1} or {,}, gives no value.
    std::optional<QString> key()
    {
        if (peek() == u'"' || peek() == u'\'')
            return string();
        const qsizetype start = m_pos;
        while (!atEnd() && !endsKey(peek()))
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        return m_text.mid(start, m_pos - start).toString();
    }

    // Called with m_pos on the opening quote; only the same quote closes, so 'say "hi"' keeps its
    // double quotes. Raw control characters are copied as they are; reaching the end before the
    // closing quote gives no value.
    std::optional<QString> string()
    {
        const QChar quote = peek();
        ++m_pos;
        QString out;
        for (;;) {
            // Copy the plain stretch up to the next quote or backslash in one piece.
            const qsizetype start = m_pos;
            while (!atEnd() && peek() != quote && peek() != u'\\')
                ++m_pos;
            out += m_text.mid(start, m_pos - start);
            if (atEnd())
                return std::nullopt;
            if (peek() == quote) {
                ++m_pos;
                return out;
            }
            // escape() reads the character after this backslash; a backslash as the last character
            // of the text fails the whole string.
            ++m_pos; // backslash
            if (atEnd())
                return std::nullopt;
            out += escape();
        }
    }

    QChar escape()
    {
        const QChar c = m_text.at(m_pos++);
        switch (c.unicode()) {
        case 'b':
            return u'\b';
        case 'f':
            return u'\f';
        case 'n':
            return u'\n';
        case 'r':
            return u'\r';
        case 't':
            return u'\t';
        case 'u': {
            // Only four hexadecimal digits count; "\u" followed by anything else is a "u".
            const QStringView hex = m_text.mid(m_pos, 4);
            if (hex.size() != 4 || !isHex(hex))
                return u'u';
            m_pos += 4;
            return QChar(ushort(hex.toUShort(nullptr, 16)));
        }
        default:
            return c;
        }
    }

    static bool isHex(QStringView digits)
    {
        for (QChar d : digits) {
            if (!d.isDigit() && !(d >= u'a' && d <= u'f') && !(d >= u'A' && d <= u'F'))
                return false;
        }
        return true;
    }

    // Only ASCII 0 to 9 count here.
    void digits()
    {
        while (!atEnd() && peek() >= u'0' && peek() <= u'9')
            ++m_pos;
    }

    // Keeps the literal's text, not its value: "-0.5e3" is taken as sign, "0", ".5" and "e3" and
    // written back unchanged. A lone "-" fails; a "." with no digits after it is still taken into
    // the literal, so "1." stays "1.".
    std::optional<JsonValue> number()
    {
        const qsizetype start = m_pos;
        if (peek() == u'-')
            ++m_pos;
        const qsizetype intStart = m_pos;
        digits();
        if (m_pos == intStart)
            return std::nullopt;
        if (!atEnd() && peek() == u'.') {
            ++m_pos;
            digits();
        }
        if (!atEnd() && (peek() == u'e' || peek() == u'E')) {
            // mark lets the exponent be given back whole, so "1e+x" also reads as 1 and leaves
            // "e+x" unread.
            const qsizetype mark = m_pos;
            ++m_pos;
            if (!atEnd() && (peek() == u'+' || peek() == u'-'))
                ++m_pos;
            const qsizetype expStart = m_pos;
            digits();
            if (m_pos == expStart)
                m_pos = mark; // "1e" is the number 1 followed by other text
        }
        return JsonValue::number(m_text.mid(start, m_pos - start).toString());
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

// Numbers and booleans go out as their text, so a literal read from input comes back unchanged;
// object members go out in their stored order, repeated names included.
void appendJson(QString &out, const JsonValue &value)
{
    switch (value.type()) {
    // Written directly because toText() gives the empty text for null.
    case JsonValue::Type::Null:
        out += u"null";
        break;
    case JsonValue::Type::Bool:
    case JsonValue::Type::Number:
        out += value.toText();
        break;
    case JsonValue::Type::String:
        appendJsonString(out, value.toText());
        break;
    case JsonValue::Type::Array: {
        out += u'[';
        bool first = true;
        for (const JsonValue &element : value.elements()) {
            if (!first)
                out += u',';
            first = false;
            appendJson(out, element);
        }
        out += u']';
        break;
    }
    case JsonValue::Type::Object: {
        out += u'{';
        bool first = true;
        for (const JsonValue::Member &member : value.members()) {
            if (!first)
                out += u',';
            first = false;
            appendJsonString(out, member.first);
            out += u':';
            appendJson(out, member.second);
        }
        out += u'}';
        break;
    }
    }
}

} // namespace

JsonValue JsonValue::boolean(bool value)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::number(const QString &literal)
{
    JsonValue v;
    v.m_type = Type::Number;
    v.m_text = literal;
    return v;
}

JsonValue JsonValue::number(double value)
{
    // Seventeen significant digits in 'g' form are enough for the text to read back as the same
    // double; 0.1 becomes "0.10000000000000001".
    return number(QString::number(value, 'g', 17));
}

JsonValue JsonValue::string(const QString &text)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_text = text;
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.m_type = Type::Array;
    return v;
}

JsonValue JsonValue::object()
{
    JsonValue v;
    v.m_type = Type::Object;
    return v;
}

QString JsonValue::toText() const
{
    switch (m_type) {
    case Type::Null:
        return QString();
    case Type::Bool:
        return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Number:
    case Type::String:
        return m_text;
    case Type::Array:
    case Type::Object:
        // Arrays and objects fall through to their compact JSON text.
        break;
    }
    return writeJson(*this);
}

double JsonValue::toNumber() const
{
    // Zero for every type but Number; a number's literal is converted only here, on each call.
    return m_type == Type::Number ? m_text.toDouble() : 0.0;
}

qsizetype JsonValue::size() const
{
    // Values that are neither array nor object have no elements, so they report 0.
    return m_type == Type::Object ? m_members.size() : m_elements.size();
}

const JsonValue &JsonValue::at(qsizetype i) const
{
    // An out-of-range index gets a reference to one static null that lives as long as the program,
    // so the reference never dangles.
    static const JsonValue null;
    return i >= 0 && i < m_elements.size() ? m_elements.at(i) : null;
}

void JsonValue::append(const JsonValue &value)
{
    m_elements.append(value);
}

const JsonValue *JsonValue::find(QStringView name) const
{
    // Searching from the end makes the last of repeated names win, since insert() only appends.
    // The pointer points into m_members and holds only until the members change.
    for (qsizetype i = m_members.size() - 1; i >= 0; --i) {
        if (m_members.at(i).first == name)
            return &m_members.at(i).second;
    }
    return nullptr;
}

JsonValue JsonValue::value(QStringView name) const
{
    const JsonValue *member = find(name);
    // A missing member and a member written as null both come back as a null value.
    return member ? *member : JsonValue();
}

void JsonValue::insert(const QString &name, const JsonValue &value)
{
    m_members.append({name, value});
}

bool JsonValue::operator==(const JsonValue &other) const
{
    // Fields a type does not use keep their defaults, so comparing all of them compares only what
    // matters. Numbers compare by literal ("1" differs from "1.0"), and objects compare member by
    // member in order.
    return m_type == other.m_type && m_bool == other.m_bool && m_text == other.m_text &&
           m_elements == other.m_elements && m_members == other.m_members;
}

std::optional<JsonValue> readJson(QStringView text)
{
    // Starts at depth 0; whatever follows the first value is never looked at.
    return Reader(text).value(0);
}

QString writeJson(const JsonValue &value)
{
    QString out;
    appendJson(out, value);
    return out;
}

void appendJsonString(QString &out, QStringView text)
{
    out += u'"';
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Only these four characters are escaped. Others stay in the current run, which is copied
        // in one piece when the next escape or the end is reached: a/b becomes "a\/b".
        if (c != u'"' && c != u'\\' && c != u'/' && c != 0)
            continue;
        out += text.mid(start, i - start);
        switch (c) {
        case u'"':
            out += u"\\\"";
            break;
        case u'\\':
            out += u"\\\\";
            break;
        case u'/':
            out += u"\\/";
            break;
        default:
            out += u"\\u0000";
            break;
        }
        // The next run starts after the escaped character, so it is not copied twice.
        start = i + 1;
    }
    out += text.mid(start);
    out += u'"';
}
