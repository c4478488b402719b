/*
 * Turns bytes into JSON values and reads those values without throwing on an unexpected type.
 * Bytes pass a bracket-depth scan before the parser sees them, and the leading-rows variant first
 * cuts the text with the same scanner. Keyed readers look an entry up through at() and hand it to
 * the matching value reader, so a missing key, an explicit null and a parent that is no object end
 * alike. The later readers build on text() and integer(), but treat dates without a zone as local
 * and accept numbers written as text.
 */
#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cctype>
#include <cmath>
#include <limits>

namespace json {
namespace {
// Shared target for at() when there is nothing to refer to. Since it is itself no object, nested
// lookups such as at(at(v, "a"), "b") need no check in between.
const Json kNull;

// Arrays and objects nested deeper than this are refused: no answer the app reads comes near it, and a deeper
// document would exhaust the stack in the first copy or walk of it.
constexpr int kMaxDepth = 256;

// Walks bytes from `from` on, telling visit(c) each character that stands outside a string, until visit
// answers false; gives the index it stopped at, or the size when it walked to the end.
template<typename Visit>
qsizetype walkOutsideStrings(const QByteArray &bytes, qsizetype from, Visit visit)
{
    // Comparing single bytes is enough for UTF-8: the bytes of a multi-byte character are all 0x80
    // or above, so none can pass for a quote, backslash or bracket.
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (!visit(c)) {
            // The index of the refused character itself, hence below size(); both callers tell a
            // stop from a full walk by that.
            return i;
        }
    }
    return bytes.size();
}

// Counts brackets outside strings, before the parser builds anything: a value too deep to copy is never made.
bool nestsWithin(const QByteArray &bytes, int limit)
{
    int depth = 0;
    const qsizetype stopped = walkOutsideStrings(bytes, 0, [&depth, limit](char c) {
        if (c == '[' || c == '{')
            return ++depth <= limit;
        // Kinds of bracket are not matched here, and a stray closer takes depth below zero. Such
        // text is left for the parser to refuse.
        if (c == ']' || c == '}')
            --depth;
        return true;
    });
    return stopped == bytes.size();
}
} // namespace

std::optional<Json> parse(const QByteArray &bytes)
{
    if (!nestsWithin(bytes, kMaxDepth))
        return std::nullopt;
    // The false turns exceptions off: a syntax error comes back as a discarded value, which must
    // not leave this function.
    Json value = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parseLeading(const QByteArray &bytes, qsizetype maxElements)
{
    qsizetype i = 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes.at(i))))
        ++i;
    // Leading whitespace is skipped only to find the bracket. A negative maxElements means no
    // limit.
    if (i == bytes.size() || bytes.at(i) != '[' || maxElements < 0)
        return parse(bytes);
    if (maxElements == 0)
        return Json::array();
    // Finds the comma after the last element kept; nothing behind it is built, or even checked.
    int depth = 0;
    qsizetype ended = 0;
    // For "[1,[2,3],4]" and maxElements 2, the comma inside the inner array is at depth 2 and is
    // not counted. The second comma at depth 1 stops the walk, leaving "[1,[2,3]", which the added
    // bracket closes. With fewer elements than the limit there is no stop and the whole text is
    // parsed.
    const qsizetype cut = walkOutsideStrings(bytes, i, [&](char c) {
        if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}')
            --depth;
        else if (c == ',' && depth == 1)
            return ++ended < maxElements;
        return true;
    });
    return cut < bytes.size() ? parse(bytes.left(cut) + ']') : parse(bytes);
}

QByteArray dump(const Json &value)
{
    // An indent of -1 gives the compact form. The replace handler puts U+FFFD for invalid UTF-8,
    // where the default handler would throw.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

const Json &at(const Json &object, const char *key)
{
    if (!object.is_object())
        return kNull;
    // The result refers into object, so object must outlive it; do not pass a temporary and keep
    // the reference.
    const auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

QString text(const Json &value, const QString &fallback)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: return fallback;
    case Json::value_t::string: return qstr(value.get_ref<const std::string &>());
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer: return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned: return QString::number(value.get<quint64>());
    case Json::value_t::number_float: {
        // A real keeps its decimal point (30.0 stays "30.0"), in its shortest exact form.
        const double d = value.get<double>();
        // An exponent already marks a real, so 1e20 stays "1e+20" and gets no ".0" below.
        QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
        if (std::isfinite(d) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QStringLiteral(".0");
        return s;
    }
    default: return QString::fromUtf8(dump(value));
    }
}

QString textAt(const Json &object, const char *key, const QString &fallback)
{
    return text(at(object, key), fallback);
}

std::optional<QString> optionalTextAt(const Json &object, const char *key)
{
    const Json &v = at(object, key);
    // Tested before text() so that an empty string remains a present value, distinct from null.
    if (v.is_null())
        return std::nullopt;
    return text(v);
}

bool flag(const Json &value)
{
    // The type test must come first, as get<bool>() throws on another type.
    return value.is_boolean() && value.get<bool>();
}

bool flagAt(const Json &object, const char *key)
{
    return flag(at(object, key));
}

std::optional<qint64> integer(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 9.2e18 lies just under 2^63 (about 9.223e18), so the cast below cannot overflow.
        // Infinity and NaN are refused too.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    return std::nullopt;
}

qint64 integerAt(const Json &object, const char *key, qint64 fallback)
{
    return integer(at(object, key)).value_or(fallback);
}

std::optional<qint64> integerOrText(const Json &value)
{
    if (value.is_string()) {
        bool ok = false;
        // The whole trimmed text must be a number in range: "12.5" or twenty nines clears ok.
        const qint64 v = qstr(value.get_ref<const std::string &>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }
    return integer(value);
}

std::optional<double> number(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    return std::nullopt;
}

double numberAt(const Json &object, const char *key, double fallback)
{
    return number(at(object, key)).value_or(fallback);
}

std::optional<QDateTime> dateUtc(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    QString s = qstr(value.get_ref<const std::string &>()).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // Postgres writes "2026-03-01 09:30:00.123456+00"; make it the ISO form Qt reads.
    if (s.size() > 10 && s.at(10) == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    // Completes an hour-only offset at the end, "+00" to "+00:00". "+05:30" does not match, since
    // its last two digits follow a colon.
    static const QRegularExpression shortZone(QStringLiteral("([+-]\\d\\d)$"));
    s.replace(shortZone, QStringLiteral("\\1:00"));
    // Qt reads at most milliseconds; cut longer fractions.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    s.replace(longFraction, QStringLiteral("\\1"));
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    // Local time here means that the text named no zone. Setting the zone keeps the clock reading,
    // so 09:30 becomes 09:30 UTC, whereas 09:30+02:00 is converted below to 07:30 UTC.
    if (dt.timeSpec() == Qt::LocalTime)
        dt.setTimeZone(QTimeZone::utc());
    return dt.toUTC();
}

std::optional<QDateTime> dateLocal(const Json &value)
{
    auto dt = dateUtc(value);
    if (!dt)
        return std::nullopt;
    return dt->toLocalTime();
}

Json object(const Json &value)
{
    return value.is_object() ? value : Json::object();
}

Json array(const Json &value)
{
    return value.is_array() ? value : Json::array();
}

QStringList stringList(const Json &value)
{
    QStringList out;
    if (!value.is_array())
        return out;
    for (const Json &item : value)
        if (!item.is_null())
            out << text(item);
    return out;
}

std::optional<Json> asMap(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    return value;
}

std::optional<QDateTime> parseDate(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    QString s = text(value).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (s.size() > 10 && s.at(10) == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    // The leading T requires a time part before the offset; otherwise the "-01" ending the bare
    // date "2026-03-01" would be taken for one.
    static const QRegularExpression shortZone(QStringLiteral("T.*([+-]\\d\\d)$"));
    if (const auto m = shortZone.match(s); m.hasMatch())
        s.insert(m.capturedEnd(1), QStringLiteral(":00"));
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    s.replace(longFraction, QStringLiteral("\\1"));
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        // A bare date is midnight of that day in local time.
        const QDate day = QDate::fromString(s, Qt::ISODate);
        if (!day.isValid())
            return std::nullopt;
        return QDateTime(day, QTime(0, 0));
    }
    // Unlike dateUtc, a text without a zone keeps its local meaning here.
    if (dt.timeSpec() == Qt::LocalTime)
        return dt;
    return dt.toUTC();
}

namespace {
// Shared by parseInt and parseIntWithFallback: numbers are tried first, then the text form. An
// empty result lets each caller choose its own default.
std::optional<qint64> wholeNumber(const Json &value)
{
    // Comes before integer() so that a value above the qint64 range, such as 9223372036854775808,
    // is clamped to 9223372036854775807 and does not reach the cast there.
    if (value.is_number_unsigned()) {
        const auto u = value.get<quint64>();
        return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (const auto n = integer(value))
        return n;
    // A number that gets this far is a real that integer() refused, such as 1e19; it counts as
    // unreadable and is not clamped.
    if (value.is_null() || value.is_boolean() || value.is_number())
        return std::nullopt;
    bool ok = false;
    const qint64 v = text(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}
} // namespace

qint64 parseInt(const Json &value)
{
    // A stored 0 and an unreadable value look the same to the caller; use parseIntWithFallback
    // where they must differ.
    return wholeNumber(value).value_or(0);
}

qint64 parseIntWithFallback(const Json &value, qint64 fallback)
{
    return wholeNumber(value).value_or(fallback);
}

QStringList nonBlankStrings(const Json &value)
{
    QStringList out;
    if (!value.is_array())
        return out;
    for (const Json &item : value) {
        // Null needs no test of its own: its text is empty and fails the blank check. [" a ", " ",
        // null, 7] gives " a " and "7".
        QString t = text(item);
        if (!t.trimmed().isEmpty())
            out << std::move(t);
    }
    return out;
}

QStringList trimmedStrings(const Json &value)
{
    QStringList out;
    if (!value.is_array())
        return out;
    for (const Json &item : value) {
        if (item.is_null())
            continue;
        // Trimmed before the test, so the stored text is the one checked: [" a ", " ", null, 7]
        // gives "a" and "7".
        QString t = text(item).trimmed();
        if (!t.isEmpty())
            out << std::move(t);
    }
    return out;
}

} // namespace json
