/*
 * Reads a share link from JSON and judges its state from the stored status and the clock. Expiry
 * is worked out at each call and never written into the status, so a link can still hold "active"
 * after its end has passed.
 */
#include "features/workspace/domain/DesktopShareLink.h"

#include "core/Clock.h"
#include "core/DisplayText.h"
#include "features/workspace/domain/DesktopCloudRecording.h"

#include <nlohmann/json.hpp>

namespace {
// Turns null and blank texts into nothing, which isReport relies on: it only asks whether a
// template id is set.
std::optional<QString> cleanOrNull(const json::Json &value)
{
    if (value.is_null())
        return std::nullopt;
    QString t = json::text(value).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}
} // namespace

DesktopShareLink DesktopShareLink::fromJson(const json::Json &map)
{
    Fields f;
    f.id = json::textAt(map, "id");
    f.sourceType = DesktopShareSourceType::fromValue(json::textAt(map, "sourceType"));
    f.sourceId = json::textAt(map, "sourceId");
    // The title is brought to one line before the audio extension is taken off.
    f.title = DesktopCloudRecording::withoutAudioExtension(
        DisplayText::oneLine(json::textAt(map, "title", QStringLiteral("공유 링크"))));
    f.shareScope = DesktopShareScope::fromValue(json::textAt(map, "shareScope"));
    f.shareUrl = json::textAt(map, "shareUrl");
    f.status = json::textAt(map, "status", QStringLiteral("active"));
    if (const auto expires = json::parseDate(json::at(map, "expiresAt")))
        f.expiresAt = expires->toLocalTime();
    const auto created = json::parseDate(json::at(map, "createdAt"));
    // The time of reading stands in for a missing date, so reading the same JSON twice can give
    // two different times.
    f.createdAt = created ? created->toLocalTime() : Clock::instance().now();
    f.reportTemplateId = cleanOrNull(json::at(map, "reportTemplateId"));
    return DesktopShareLink(std::move(f));
}

bool DesktopShareLink::isExpired() const
{
    // The end itself still counts as valid: a link expires one millisecond after it. Without an
    // end date the result is false.
    return m_f.expiresAt && Clock::instance().nowMs() > m_f.expiresAt->toMSecsSinceEpoch();
}

bool DesktopShareLink::isActive() const
{
    return m_f.status == QLatin1String("active") && !isExpired();
}

QString DesktopShareLink::statusLabel() const
{
    // Tested before expiry, so a revoked link whose end has also passed still reads as stopped.
    if (m_f.status == QLatin1String("revoked"))
        return QStringLiteral("중지됨");
    if (isExpired())
        return QStringLiteral("만료됨");
    return QStringLiteral("공유 중");
}

DesktopShareLink DesktopShareLink::copyWithStatus(QString status) const
{
    Fields f = m_f;
    f.status = std::move(status);
    return DesktopShareLink(std::move(f));
}
