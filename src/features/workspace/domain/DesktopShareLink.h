#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopShareScope.h"
#include "features/workspace/domain/DesktopShareSourceType.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A public address the backend made for one recording or AI note. Expiry is decided here from the clock, with
// no call; the share panel makes a stopped copy after a revoke.
class DesktopShareLink
{
public:
    struct Fields
    {
        QString id;
        DesktopShareSourceType sourceType = DesktopShareSourceType::recording;
        QString sourceId;
        QString title = QStringLiteral("공유 링크");
        DesktopShareScope shareScope = DesktopShareScope::summary;
        QString shareUrl;
        QString status = QStringLiteral("active");
        std::optional<QDateTime> expiresAt;
        QDateTime createdAt;
        std::optional<QString> reportTemplateId;
    };

    explicit DesktopShareLink(Fields fields) : m_f(std::move(fields)) {}

    /// Never fails: an unknown source type reads as a recording, an unknown scope as summary, an unreadable
    /// expiry as none, an unreadable creation time as now. Dates in local time.
    [[nodiscard]] static DesktopShareLink fromJson(const json::Json &map);

    [[nodiscard]] const QString &id() const { return m_f.id; }
    [[nodiscard]] DesktopShareSourceType sourceType() const { return m_f.sourceType; }
    [[nodiscard]] const QString &sourceId() const { return m_f.sourceId; }
    [[nodiscard]] const QString &title() const { return m_f.title; }
    [[nodiscard]] DesktopShareScope shareScope() const { return m_f.shareScope; }
    [[nodiscard]] const QString &shareUrl() const { return m_f.shareUrl; }
    [[nodiscard]] const QString &status() const { return m_f.status; }
    /// Nothing: the link never expires.
    [[nodiscard]] const std::optional<QDateTime> &expiresAt() const { return m_f.expiresAt; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_f.createdAt; }
    /// Never empty when set.
    [[nodiscard]] const std::optional<QString> &reportTemplateId() const { return m_f.reportTemplateId; }

    [[nodiscard]] bool isExpired() const;
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] bool isReport() const { return m_f.reportTemplateId.has_value(); }
    /// "중지됨", "만료됨" or "공유 중".
    [[nodiscard]] QString statusLabel() const;

    [[nodiscard]] DesktopShareLink copyWithStatus(QString status) const;

private:
    Fields m_f;
};
