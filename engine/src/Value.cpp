/*
 * Reads a tagged value out of one variant. Each reader tests the type before it touches the
 * variant, so a mismatch gives the caller's fallback or an empty container rather than an
 * exception from std::get. Numbers are the only values that convert, and only to a wider kind: an
 * int32 reads as an int64, and either integer reads as a double. debugString() builds on these
 * readers and calls itself for the items of lists and maps.
 */
#include "engine/Value.h"

#include <QStringList>

namespace engine {

bool Value::toBool(bool fallback) const
{
    return isBool() ? std::get<bool>(m_data) : fallback;
}

// A double is not truncated: a value holding 3.0 gives the fallback.
std::int64_t Value::toInt(std::int64_t fallback) const
{
    if (isInt32())
        return std::get<std::int32_t>(m_data);
    if (isInt64())
        return std::get<std::int64_t>(m_data);
    return fallback;
}

double Value::toDouble(double fallback) const
{
    if (isDouble())
        return std::get<double>(m_data);
    // Past 2^53 the result may be rounded: 9007199254740993 comes back as 9007199254740992.
    if (isInteger())
        return double(toInt());
    return fallback;
}

QString Value::toString(const QString &fallback) const
{
    return isString() ? std::get<QString>(m_data) : fallback;
}

QByteArray Value::toBytes() const
{
    return isBytes() ? std::get<QByteArray>(m_data) : QByteArray();
}

ValueList Value::toList() const
{
    return isList() ? std::get<ValueList>(m_data) : ValueList();
}

ValueMap Value::toMap() const
{
    return isMap() ? std::get<ValueMap>(m_data) : ValueMap();
}

// A value that is no map, a missing key and an entry of another type all give nullopt; a present
// but empty string is still returned, so callers can tell it from absence.
std::optional<QString> Value::stringArg(const QString &key) const
{
    if (!isMap())
        return std::nullopt;
    const auto &map = std::get<ValueMap>(m_data);
    const auto it = map.constFind(key);
    if (it == map.constEnd() || !it->isString())
        return std::nullopt;
    return it->toString();
}

QString Value::debugString() const
{
    switch (type()) {
    case Type::Null: return QStringLiteral("null");
    case Type::Bool: return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Int32: return QStringLiteral("int32 %1").arg(toInt());
    case Type::Int64: return QStringLiteral("int64 %1").arg(toInt());
    // Seventeen significant digits tell any two doubles apart, so 0.1 prints as
    // 0.10000000000000001.
    case Type::Double: return QStringLiteral("double %1").arg(toDouble(), 0, 'g', 17);
    case Type::String: return QLatin1Char('"') + toString() + QLatin1Char('"');
    case Type::Bytes: return QStringLiteral("bytes[%1]").arg(toBytes().size());
    case Type::List: {
        QStringList parts;
        for (const Value &v : std::get<ValueList>(m_data))
            parts << v.debugString();
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Type::Map: {
        QStringList parts;
        const auto &map = std::get<ValueMap>(m_data);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QStringLiteral(": ") + it->debugString();
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

} // namespace engine
