/*
 * Fills the table of calls that the billing widgets use, and can wrap such a table so that
 * time-outs are reported. standard binds each entry to the cloud service or the URL policy.
 * watchingTimeOuts copies a table and replaces the four calls that change the membership with ones
 * that await the original, run the callback if it timed out, and pass the result on unchanged. The
 * preview and the two page openers are copied as they are.
 */
#include "features/workspace/presentation/widgets/billing/BillingServices.h"

#include "core/Settings.h"
#include "services/ExternalUrlPolicy.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <memory>

namespace {

// A free coroutine, not a lambda: a lambda's captures live in the std::function, which may go while the call
// still runs.
template<typename Result>
QCoro::Task<Result> reportTimeOut(QCoro::Task<Result> call, std::shared_ptr<const std::function<void()>> onTimedOut)
{
    Result result = co_await std::move(call);
    // The callback runs before the awaiting caller gets the result, so a refresh it starts is
    // already under way by then. An empty callback is skipped, as calling it would throw.
    if (result.timedOut && *onTimedOut)
        (*onTimedOut)();
    co_return result;
}

} // namespace

BillingServices BillingServices::standard()
{
    BillingServices s;
    // Each call on a service of its own: the service keeps no state, and a call outlives whoever started it.
    s.createStripeCheckout = [](QString plan) { return DesktopCloudRecordingService().createStripeCheckout(plan); };
    s.openStripeCheckout = [](QString address) { return ExternalUrlPolicy::openStripeCheckout(address); };
    s.previewPlanChange = [](QString plan) { return DesktopCloudRecordingService().previewPlanChange(plan); };
    s.confirmPlanChange = [](qint64 proration, QString plan) {
        return DesktopCloudRecordingService().confirmPlanChange(proration, plan);
    };
    s.cancelOrRefundMembership = []() { return DesktopCloudRecordingService().cancelOrRefundMembership(); };
    s.resumeMembership = []() { return DesktopCloudRecordingService().resumeMembership(); };
    s.openStoreSubscriptions = []() {
        // The address is read from the settings at each call, not when the table is built, so a
        // later change of the setting takes effect.
        return ExternalUrlPolicy::openTrustedHttps(Settings::current().storeSubscriptionUrl);
    };
    return s;
}

BillingServices BillingServices::watchingTimeOuts(BillingServices services, std::function<void()> onTimedOut)
{
    // One callback is shared by the four wrappers and by each call in progress, so it stays alive
    // until the last of them ends, even if the table is destroyed first.
    const auto report = std::make_shared<const std::function<void()>>(std::move(onTimedOut));
    BillingServices s = services;
    // The check keeps an unset call unset: a wrapper round an empty function would look callable
    // and throw when used. The same holds for the three below.
    if (services.createStripeCheckout)
        s.createStripeCheckout = [call = services.createStripeCheckout, report](QString plan) {
            return reportTimeOut(call(std::move(plan)), report);
        };
    if (services.confirmPlanChange)
        s.confirmPlanChange = [call = services.confirmPlanChange, report](qint64 proration, QString plan) {
            return reportTimeOut(call(proration, std::move(plan)), report);
        };
    if (services.cancelOrRefundMembership)
        s.cancelOrRefundMembership = [call = services.cancelOrRefundMembership, report]() {
            return reportTimeOut(call(), report);
        };
    if (services.resumeMembership)
        s.resumeMembership = [call = services.resumeMembership, report]() { return reportTimeOut(call(), report); };
    return s;
}
