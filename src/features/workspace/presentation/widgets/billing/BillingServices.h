#pragma once

#include "features/workspace/domain/DesktopCheckoutResult.h"
#include "features/workspace/domain/DesktopMembershipActionResult.h"
#include "features/workspace/domain/DesktopPlanChangePreview.h"
#include "features/workspace/domain/DesktopPlanChangeResult.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// What the billing dialog and the settings' billing panel ask of the backend and the browser. The standard set
// makes a new cloud service for each call and opens pages only through the external URL policy; tests hand in
// calls they answer when they choose.
struct BillingServices
{
    std::function<QCoro::Task<DesktopCheckoutResult>(QString plan)> createStripeCheckout;
    /// Opens a checkout page only when the URL policy allows it; answers whether it did.
    std::function<QCoro::Task<bool>(QString address)> openStripeCheckout;
    std::function<QCoro::Task<std::optional<DesktopPlanChangePreview>>(QString plan)> previewPlanChange;
    std::function<QCoro::Task<DesktopPlanChangeResult>(qint64 expectedProrationCents, QString plan)> confirmPlanChange;
    std::function<QCoro::Task<DesktopMembershipActionResult>()> cancelOrRefundMembership;
    std::function<QCoro::Task<DesktopMembershipActionResult>()> resumeMembership;
    /// The store's subscription page; its answer is not shown.
    std::function<QCoro::Task<bool>()> openStoreSubscriptions;

    [[nodiscard]] static BillingServices standard();
    /// The same calls, each of those that change the membership (checkout, plan change, cancel or refund,
    /// resume) followed by onTimedOut when it came to its time limit: the provider may still carry it out, and
    /// whoever watches the membership should look again. Unset calls stay unset.
    [[nodiscard]] static BillingServices watchingTimeOuts(BillingServices services, std::function<void()> onTimedOut);
};
