#include "model/DevJson.h"

namespace devbackend {

namespace {
// Arrays and objects nest at most this deep in a request body or a stored document; the hosted services refuse
// deeper input too.
constexpr int kMaxJsonDepth = 256;

struct TooDeep
{
};
} // namespace

std::optional<Json> parseJson(const QByteArray &bytes)
{
    // The parser tells the depth of every value before it is kept; a deeper document is dropped half-read,
    // so a hostile body never becomes a value whose copy or walk overflows the stack.
    const Json::parser_callback_t depthGuard = [](int depth, Json::parse_event_t, Json &) {
        if (depth > kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        Json value = Json::parse(bytes.constBegin(), bytes.constEnd(), depthGuard, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (const TooDeep &) {
        return std::nullopt;
    }
}

QByteArray dumpJson(const Json &value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString textAt(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return toQt(it->get<std::string>());
}

QString textOf(const Json &value)
{
    if (value.is_string())
        return toQt(value.get<std::string>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_number())
        return toQt(value.dump());
    return {};
}

} // namespace devbackend
