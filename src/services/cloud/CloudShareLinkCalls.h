#pragma once

#include "features/workspace/domain/DesktopShareLink.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/domain/DesktopShareScope.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Share links: list, create, stop (revoke) and delete.
class CloudShareLinkCalls
{
public:
    /// A link with a report carries its PDF; on a slow line that upload alone can outlast 30 s, so it is cut off
    /// only when nothing has moved for this long.
    static constexpr std::chrono::milliseconds kReportStallLimit{30'000};

    [[nodiscard]] static QCoro::Task<QList<DesktopShareLink>> fetchShareLinks(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<DesktopShareLink> createShareLink(CloudBackend backend,
                                                                      std::optional<QDateTime> expiresAt,
                                                                      DesktopShareRequest request, DesktopShareScope scope);
    [[nodiscard]] static QCoro::Task<> revokeShareLink(CloudBackend backend, QString linkId);
    [[nodiscard]] static QCoro::Task<> deleteShareLink(CloudBackend backend, QString linkId);

    /// The body of a create: `expiresAt` always present (null for a link without end, else UTC with "Z"), the
    /// four report keys only for a report.
    [[nodiscard]] static json::Json createBody(const std::optional<QDateTime> &expiresAt, const DesktopShareRequest &request,
                                               DesktopShareScope scope);
};
