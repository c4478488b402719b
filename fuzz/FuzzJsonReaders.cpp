// The JSON readers every model goes through: json::parse with its nesting limit, then each lenient reader on every
// value of the document. What parses survives its own dump (parse, dump, parse gives an equal value); nothing
// accepted nests deeper than the limit; an object's or array's text form is its JSON.
#include "core/JsonReaders.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

using json::Json;

// Deeper than any document json::parse lets through.
constexpr int kRefusedDepth = 257;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

int depthOf(const Json &value)
{
    int deepest = 0;
    if (value.is_structured())
        for (const Json &item : value)
            deepest = std::max(deepest, depthOf(item));
    return value.is_structured() ? deepest + 1 : 0;
}

void read(const Json &value)
{
    (void)json::text(value, QStringLiteral("-"));
    (void)json::flag(value);
    (void)json::integer(value);
    (void)json::integerOrText(value);
    (void)json::number(value);
    (void)json::dateUtc(value);
    (void)json::dateLocal(value);
    (void)json::parseDate(value);
    (void)json::parseInt(value);
    (void)json::parseIntWithFallback(value, -1);
    (void)json::stringList(value);
    (void)json::nonBlankStrings(value);
    (void)json::trimmedStrings(value);
    (void)json::asMap(value);
    (void)json::object(value);
    (void)json::array(value);
    if (value.is_structured()) {
        const std::optional<Json> back = json::parse(json::text(value).toUtf8());
        check(back && *back == value);
    }
}

// Each reader on each value, and each key read back through at() and its siblings.
void readAll(const Json &value)
{
    read(value);
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const char *key = it.key().c_str();
            (void)json::textAt(value, key);
            (void)json::optionalTextAt(value, key);
            (void)json::flagAt(value, key);
            (void)json::integerAt(value, key);
            (void)json::numberAt(value, key);
            readAll(*it);
        }
    } else if (value.is_array()) {
        for (const Json &item : value)
            readAll(item);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Json> value = json::parse(bytes);
    if (!value)
        return 0;
    check(depthOf(*value) < kRefusedDepth);
    const std::optional<Json> again = json::parse(json::dump(*value));
    check(again && *again == *value);
    readAll(*value);
    return 0;
}
