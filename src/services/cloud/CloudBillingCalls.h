#pragma once

#include "features/workspace/domain/DesktopCheckoutResult.h"
#include "features/workspace/domain/DesktopMembershipActionResult.h"
#include "features/workspace/domain/DesktopMembershipSyncResult.h"
#include "features/workspace/domain/DesktopPlanChangePreview.h"
#include "features/workspace/domain/DesktopPlanChangeResult.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The membership sync and the billing actions. Only the session step may throw; every later failure is a result
// with success false and a Korean sentence (or, for the quote, nothing).
class CloudBillingCalls
{
public:
    [[nodiscard]] static QCoro::Task<DesktopMembershipSyncResult> syncMembership(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<DesktopCheckoutResult> createStripeCheckout(CloudBackend backend, QString plan);
    [[nodiscard]] static QCoro::Task<std::optional<DesktopPlanChangePreview>> previewPlanChange(CloudBackend backend,
                                                                                              QString plan);
    [[nodiscard]] static QCoro::Task<DesktopPlanChangeResult> confirmPlanChange(CloudBackend backend,
                                                                               qint64 expectedProrationCents, QString plan);
    [[nodiscard]] static QCoro::Task<DesktopMembershipActionResult> cancelOrRefundMembership(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<DesktopMembershipActionResult> resumeMembership(CloudBackend backend);
};
