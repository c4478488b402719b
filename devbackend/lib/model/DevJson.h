#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>

namespace devbackend {

// Key order is kept so answers list their fields in the order the real services use.
using Json = nlohmann::ordered_json;

inline std::string toStd(const QString &s) { return s.toStdString(); }
inline QString toQt(const std::string &s) { return QString::fromStdString(s); }

/// Parses UTF-8 JSON; absent for anything that is not valid JSON (never throws).
std::optional<Json> parseJson(const QByteArray &bytes);
/// Serialises compactly; invalid UTF-8 in strings is replaced instead of throwing.
QByteArray dumpJson(const Json &value);
/// The text at `key` when it is a JSON string, else empty.
QString textAt(const Json &object, const char *key);
/// The text form of any scalar (numbers as digits, booleans as true/false), empty for null or containers.
QString textOf(const Json &value);

} // namespace devbackend
