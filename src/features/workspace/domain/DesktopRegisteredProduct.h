#pragma once

#include "core/JsonReaders.h"

#include <QString>

#include <optional>

// The recorder registered to the account from the mobile app.
class DesktopRegisteredProduct
{
public:
    DesktopRegisteredProduct(QString productName, QString serialNumber)
        : m_productName(std::move(productName)), m_serialNumber(std::move(serialNumber))
    {
    }

    /// The device answer, camelCase or snake_case; nothing unless it carries a serial number that is not blank.
    [[nodiscard]] static std::optional<DesktopRegisteredProduct> fromAnswer(const json::Json &answer);
    /// Never fails: the name falls back to `product_name`, `penName`, then "AI Orbette".
    [[nodiscard]] static DesktopRegisteredProduct fromJson(const json::Json &map);

    [[nodiscard]] const QString &productName() const { return m_productName; }
    [[nodiscard]] const QString &serialNumber() const { return m_serialNumber; }

    friend bool operator==(const DesktopRegisteredProduct &, const DesktopRegisteredProduct &) = default;

private:
    QString m_productName;
    QString m_serialNumber;
};
