#include "features/workspace/presentation/widgets/billing/BillingServices.h"

#include "core/Settings.h"
#include "services/ExternalUrlPolicy.h"
#include "services/cloud/DesktopCloudRecordingService.h"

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
        return ExternalUrlPolicy::openTrustedHttps(Settings::current().storeSubscriptionUrl);
    };
    return s;
}
