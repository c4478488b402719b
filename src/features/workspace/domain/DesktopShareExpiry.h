#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// How long a new share link lives.
class DesktopShareExpiry
{
public:
    enum Value { oneDay, sevenDays, thirtyDays, unlimited };

    constexpr DesktopShareExpiry(Value v) : m_v(v) {}  // NOLINT: values convert like an enumeration's
    constexpr operator Value() const { return m_v; }

    [[nodiscard]] QString label() const;
    /// Nothing for unlimited.
    [[nodiscard]] std::optional<std::chrono::seconds> duration() const;
    /// Now (the clock's, local) plus the duration, taken at each call; nothing for unlimited.
    [[nodiscard]] std::optional<QDateTime> expiresAt() const;
    /// "DesktopShareExpiry.sevenDays"; for debugging only.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] static QList<DesktopShareExpiry> values() { return {oneDay, sevenDays, thirtyDays, unlimited}; }

private:
    Value m_v;
};
