#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The lenient readers every model uses. They accept any JSON value and fall back instead of throwing.
// Only the declarations of the JSON library come with this header, so the many headers that pass a value on cost
// no unit the whole library: a file that reads, builds or holds JSON values includes <nlohmann/json.hpp> itself.
namespace json {

using Json = nlohmann::ordered_json;

/// Parses bytes; nullopt when they are not JSON.
[[nodiscard]] std::optional<Json> parse(const QByteArray &bytes);
/// Like parse, but of a top-level array only the first maxElements elements are built: the rest is skipped
/// unread, so an answer of a million rows costs no more than the rows kept. Anything but an array parses whole.
[[nodiscard]] std::optional<Json> parseLeading(const QByteArray &bytes, qsizetype maxElements);
[[nodiscard]] QByteArray dump(const Json &value);

/// The entry under key of an object, or null.
[[nodiscard]] const Json &at(const Json &object, const char *key);

/// The text form of any value: a string as it is, a number as its digits, true/false, an object or array as
/// compact JSON; null (and a missing key) gives the fallback.
[[nodiscard]] QString text(const Json &value, const QString &fallback = {});
[[nodiscard]] QString textAt(const Json &object, const char *key, const QString &fallback = {});
/// Like textAt, but null or missing gives nullopt.
[[nodiscard]] std::optional<QString> optionalTextAt(const Json &object, const char *key);

/// Set only when the value is the JSON boolean true: the text "true" and the number 1 are false.
[[nodiscard]] bool flag(const Json &value);
[[nodiscard]] bool flagAt(const Json &object, const char *key);

/// Integers from integers or reals (a real is cut towards zero); anything else gives nullopt.
[[nodiscard]] std::optional<qint64> integer(const Json &value);
[[nodiscard]] qint64 integerAt(const Json &object, const char *key, qint64 fallback = 0);
/// Like integer, and also reads a text that holds an integer (" 42 ").
[[nodiscard]] std::optional<qint64> integerOrText(const Json &value);

/// Numbers from integers or reals; anything else gives nullopt.
[[nodiscard]] std::optional<double> number(const Json &value);
[[nodiscard]] double numberAt(const Json &object, const char *key, double fallback = 0);

/// An ISO-8601 text as parsed: UTC when it names a zone (or none: the backend writes UTC), nullopt otherwise.
[[nodiscard]] std::optional<QDateTime> dateUtc(const Json &value);
/// The same date converted to local time, as the screens show it.
[[nodiscard]] std::optional<QDateTime> dateLocal(const Json &value);

/// The value when it is an object, else an empty object.
[[nodiscard]] Json object(const Json &value);
/// The value when it is an array, else an empty array.
[[nodiscard]] Json array(const Json &value);
/// The text form of each non-null element of an array.
[[nodiscard]] QStringList stringList(const Json &value);

// --- The readers of the cloud models ---------------------------------------------------------------------
// Stricter about dates and kinder to numbers written as text than the readers above, as the cloud service's
// answers need.

/// The value when it is an object, else nothing.
[[nodiscard]] std::optional<Json> asMap(const Json &value);
/// The value's text form parsed as an ISO-8601 date or date-time: with "Z" or an offset a UTC instant, without
/// one a local time; nothing for null or text that does not parse. Not converted: callers convert.
[[nodiscard]] std::optional<QDateTime> parseDate(const Json &value);
/// An integer as it is, a real cut towards zero (7.9 gives 7), else the text form read as a whole decimal
/// number; 0 when nothing reads ("12.5", true, "", null).
[[nodiscard]] qint64 parseInt(const Json &value);
/// As parseInt, with fallback in place of 0 when the value is neither a number nor a text holding a whole
/// number.
[[nodiscard]] qint64 parseIntWithFallback(const Json &value, qint64 fallback);
/// The text forms of a list's elements (null gives ""), keeping those that are not blank; the kept texts are
/// not trimmed. Anything but a list gives an empty list.
[[nodiscard]] QStringList nonBlankStrings(const Json &value);
/// The text forms of a list's non-null elements, trimmed, keeping the non-empty ones. Anything but a list gives
/// an empty list.
[[nodiscard]] QStringList trimmedStrings(const Json &value);

[[nodiscard]] inline std::string str(const QString &s) { return s.toStdString(); }
[[nodiscard]] inline QString qstr(const std::string &s) { return QString::fromStdString(s); }

} // namespace json
