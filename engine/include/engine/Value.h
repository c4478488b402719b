#pragma once

#include "engine/EngineExport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace engine {

class Value;
using ValueList = QList<Value>;
using ValueMap = QMap<QString, Value>;

// One value of the standard message encoding. Integers keep their width and doubles stay doubles, so a whole
// double such as 30.0 never comes back as the integer 30; an empty string is not null.
class VELMORA_ENGINE_EXPORT Value
{
public:
    enum class Type { Null, Bool, Int32, Int64, Double, String, Bytes, List, Map };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : m_data(v) {}
    Value(int v) : m_data(std::int32_t(v)) {}
    // std::int64_t is long on Linux and long long on Windows: both are 64-bit integers here.
    Value(long v) : m_data(std::int64_t(v)) {}
    Value(long long v) : m_data(std::int64_t(v)) {}
    Value(double v) : m_data(v) {}
    Value(const char *utf8) : m_data(QString::fromUtf8(utf8)) {}
    Value(QString v) : m_data(std::move(v)) {}
    Value(QByteArray bytes) : m_data(std::move(bytes)) {}
    Value(ValueList v) : m_data(std::move(v)) {}
    Value(ValueMap v) : m_data(std::move(v)) {}

    [[nodiscard]] Type type() const { return Type(m_data.index()); }
    [[nodiscard]] bool isNull() const { return type() == Type::Null; }
    [[nodiscard]] bool isBool() const { return type() == Type::Bool; }
    [[nodiscard]] bool isInt32() const { return type() == Type::Int32; }
    [[nodiscard]] bool isInt64() const { return type() == Type::Int64; }
    [[nodiscard]] bool isInteger() const { return isInt32() || isInt64(); }
    [[nodiscard]] bool isDouble() const { return type() == Type::Double; }
    [[nodiscard]] bool isString() const { return type() == Type::String; }
    [[nodiscard]] bool isBytes() const { return type() == Type::Bytes; }
    [[nodiscard]] bool isList() const { return type() == Type::List; }
    [[nodiscard]] bool isMap() const { return type() == Type::Map; }

    // Typed reads; a value of another type gives the fallback.
    [[nodiscard]] bool toBool(bool fallback = false) const;
    [[nodiscard]] std::int64_t toInt(std::int64_t fallback = 0) const;
    [[nodiscard]] double toDouble(double fallback = 0) const;
    [[nodiscard]] QString toString(const QString &fallback = {}) const;
    [[nodiscard]] QByteArray toBytes() const;
    [[nodiscard]] ValueList toList() const;
    [[nodiscard]] ValueMap toMap() const;

    // The entry `key` of a map value when it is a string; absent otherwise (the channels' argument rule).
    [[nodiscard]] std::optional<QString> stringArg(const QString &key) const;

    friend bool operator==(const Value &a, const Value &b) { return a.m_data == b.m_data; }

    // A short readable form for test failures; secrets never pass through channels that print.
    [[nodiscard]] QString debugString() const;

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, QString, QByteArray, ValueList, ValueMap>
        m_data;
};

} // namespace engine
