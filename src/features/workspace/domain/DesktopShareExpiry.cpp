/*
 * Maps each choice of link lifetime to its label, its length and its debug name. The end time is
 * built on the length, so a new choice needs a case in each switch here and an entry in values().
 */
#include "features/workspace/domain/DesktopShareExpiry.h"

#include "core/Clock.h"

QString DesktopShareExpiry::label() const
{
    switch (m_v) {
    case oneDay: return QStringLiteral("24시간");
    case sevenDays: return QStringLiteral("7일");
    case thirtyDays: return QStringLiteral("30일");
    case unlimited: return QStringLiteral("무기한");
    }
    // Reached only by a value outside the enumeration, which gets an empty label.
    return {};
}

std::optional<std::chrono::seconds> DesktopShareExpiry::duration() const
{
    constexpr std::chrono::seconds day{86'400};
    switch (m_v) {
    case oneDay: return day;
    case sevenDays: return 7 * day;
    // 30 times 86,400 is 2,592,000 seconds: fixed days, not a calendar month.
    case thirtyDays: return 30 * day;
    case unlimited: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QDateTime> DesktopShareExpiry::expiresAt() const
{
    const auto d = duration();
    // Unlimited has no length to add, so no end time is made.
    if (!d)
        return std::nullopt;
    return Clock::instance().now().addSecs(d->count());
}

QString DesktopShareExpiry::toString() const
{
    switch (m_v) {
    case oneDay: return QStringLiteral("DesktopShareExpiry.oneDay");
    case sevenDays: return QStringLiteral("DesktopShareExpiry.sevenDays");
    case thirtyDays: return QStringLiteral("DesktopShareExpiry.thirtyDays");
    case unlimited: return QStringLiteral("DesktopShareExpiry.unlimited");
    }
    return {};
}
