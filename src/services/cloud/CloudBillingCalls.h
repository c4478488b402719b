#pragma once

#include "features/workspace/domain/DesktopCheckoutResult.h"
#include "features/workspace/domain/DesktopMembershipActionResult.h"
#include "features/workspace/domain/DesktopMembershipSyncResult.h"
#include "features/workspace/domain/DesktopPlanChangePreview.h"
#include "features/workspace/domain/DesktopPlanChangeResult.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// The membership sync and the billing actions. Only the session step may throw; every later failure is a result
// with success false and a Korean sentence (or, for the quote, nothing).
//
// Each call waits up to kPaymentLimit for the payment provider, which may be slow and still carry the request out
// after a shorter wait; a result that came of the limit says so (timedOut), so the caller can watch the
// membership for a change that happens after all.
class CloudBillingCalls
{
public:
    static constexpr std::chrono::milliseconds kPaymentLimit{120'000};

    [[nodiscard]] static QCoro::Task<DesktopMembershipSyncResult> syncMembership(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<DesktopCheckoutResult> createStripeCheckout(CloudBackend backend, QString plan);
    [[nodiscard]] static QCoro::Task<std::optional<DesktopPlanChangePreview>> previewPlanChange(CloudBackend backend,
                                                                                              QString plan);
    [[nodiscard]] static QCoro::Task<DesktopPlanChangeResult> confirmPlanChange(CloudBackend backend,
                                                                               qint64 expectedProrationCents, QString plan);
    [[nodiscard]] static QCoro::Task<DesktopMembershipActionResult> cancelOrRefundMembership(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<DesktopMembershipActionResult> resumeMembership(CloudBackend backend);
};
