/*
 * Reads a registered product from JSON whose keys may be spelled in several ways. fromAnswer
 * decides whether there is a product at all and leaves the reading to fromJson.
 */
#include "features/workspace/domain/DesktopRegisteredProduct.h"

#include <nlohmann/json.hpp>

namespace {
// Returns the first key that yields a text, so the order of the list is the order of preference.
std::optional<QString> firstText(const json::Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (auto t = json::optionalTextAt(map, key))
            return t;
    return std::nullopt;
}
} // namespace

std::optional<DesktopRegisteredProduct> DesktopRegisteredProduct::fromAnswer(const json::Json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    const QString serial = firstText(answer, {"serialNumber", "serial_number"}).value_or(QString());
    // Trimming serves this test only; the stored serial number keeps its spaces.
    if (serial.trimmed().isEmpty())
        return std::nullopt;
    return fromJson(answer);
}

DesktopRegisteredProduct DesktopRegisteredProduct::fromJson(const json::Json &map)
{
    return DesktopRegisteredProduct(
        firstText(map, {"productName", "product_name", "penName"}).value_or(QStringLiteral("AI Orbette")),
        firstText(map, {"serialNumber", "serial_number"}).value_or(QString()));
}
