/*
 * Passes each operation on to the static calls for recordings, AI notes, share links, account and
 * billing, together with the backend. No method here uses co_await or co_return, so each is a
 * plain function that is done with this object once it returns its task. Turning one into a
 * coroutine would put `this` in its frame, which would dangle if the service went first.
 */
#include "services/cloud/DesktopCloudRecordingService.h"

#include "services/cloud/CloudAccountCalls.h"
#include "services/cloud/CloudAiNoteCalls.h"
#include "services/cloud/CloudBillingCalls.h"
#include "services/cloud/CloudRecordingCalls.h"
#include "services/cloud/CloudShareLinkCalls.h"

DesktopCloudRecordingService::DesktopCloudRecordingService(CloudBackend backend) : m_backend(std::move(backend)) {}

QCoro::Task<QList<DesktopCloudRecording>> DesktopCloudRecordingService::fetchActiveRecordings() const
{
    // Not a coroutine: the call holds its own copy of the backend, not this object.
    return CloudRecordingCalls::fetchActiveRecordings(m_backend);
}

QCoro::Task<std::optional<DesktopCloudAiResult>> DesktopCloudRecordingService::fetchAiResult(QString recordingId) const
{
    // The id moves into the coroutine's own parameter, which lives in its frame and so stays valid
    // after this method returns.
    return CloudRecordingCalls::fetchAiResult(m_backend, std::move(recordingId));
}

QCoro::Task<std::optional<QString>> DesktopCloudRecordingService::fetchAudioUrl(QString recordingId) const
{
    return CloudRecordingCalls::fetchAudioUrl(m_backend, std::move(recordingId));
}

QCoro::Task<> DesktopCloudRecordingService::deleteRecording(QString recordingId) const
{
    // A QCoro task starts when it is called, not when it is awaited, so the delete is already
    // under way when this returns; a failure shows only to a caller that awaits the task.
    return CloudRecordingCalls::deleteRecording(m_backend, std::move(recordingId));
}

QCoro::Task<QList<DesktopStoredAiNote>> DesktopCloudRecordingService::fetchAiNotes() const
{
    return CloudAiNoteCalls::fetchAiNotes(m_backend);
}

QCoro::Task<DesktopGeneratedAiNote> DesktopCloudRecordingService::generateAiNote(QString mode, QString period, QStringList recordingIds) const
{
    return CloudAiNoteCalls::generateAiNote(m_backend, std::move(mode), std::move(period), std::move(recordingIds));
}

QCoro::Task<> DesktopCloudRecordingService::deleteAiNote(QString noteId) const
{
    return CloudAiNoteCalls::deleteAiNote(m_backend, std::move(noteId));
}

QCoro::Task<QList<DesktopShareLink>> DesktopCloudRecordingService::fetchShareLinks() const
{
    // An empty list never stands for a refused request, since a reply without success throws
    // CloudChangeError.
    return CloudShareLinkCalls::fetchShareLinks(m_backend);
}

QCoro::Task<DesktopShareLink> DesktopCloudRecordingService::createShareLink(std::optional<QDateTime> expiresAt, DesktopShareRequest request, DesktopShareScope scope) const
{
    // The request can carry a whole report PDF as text, so it is moved on and must not be read
    // here afterwards.
    return CloudShareLinkCalls::createShareLink(m_backend, std::move(expiresAt), std::move(request), scope);
}

QCoro::Task<> DesktopCloudRecordingService::revokeShareLink(QString linkId) const
{
    // Stopping and deleting are separate backend actions; neither one triggers the other here.
    return CloudShareLinkCalls::revokeShareLink(m_backend, std::move(linkId));
}

QCoro::Task<> DesktopCloudRecordingService::deleteShareLink(QString linkId) const
{
    return CloudShareLinkCalls::deleteShareLink(m_backend, std::move(linkId));
}

QCoro::Task<std::optional<DesktopCloudStorageQuota>> DesktopCloudRecordingService::fetchQuota() const
{
    return CloudAccountCalls::fetchQuota(m_backend);
}

QCoro::Task<DesktopAiUsageStatus> DesktopCloudRecordingService::fetchAiUsageStatus() const
{
    return CloudAccountCalls::fetchAiUsageStatus(m_backend);
}

QCoro::Task<DesktopMembershipBillingStatus> DesktopCloudRecordingService::fetchMembershipBillingStatus() const
{
    return CloudAccountCalls::fetchMembershipBillingStatus(m_backend);
}

QCoro::Task<std::optional<DesktopRegisteredProduct>> DesktopCloudRecordingService::fetchRegisteredProduct() const
{
    return CloudAccountCalls::fetchRegisteredProduct(m_backend);
}

QCoro::Task<DesktopMembershipSyncResult> DesktopCloudRecordingService::syncMembership() const
{
    return CloudBillingCalls::syncMembership(m_backend);
}

QCoro::Task<DesktopCheckoutResult> DesktopCloudRecordingService::createStripeCheckout(QString plan) const
{
    return CloudBillingCalls::createStripeCheckout(m_backend, std::move(plan));
}

QCoro::Task<std::optional<DesktopPlanChangePreview>> DesktopCloudRecordingService::previewPlanChange(QString plan) const
{
    // The empty optional carries no reason, so a caller cannot tell from it why there is no quote.
    return CloudBillingCalls::previewPlanChange(m_backend, std::move(plan));
}

QCoro::Task<DesktopPlanChangeResult> DesktopCloudRecordingService::confirmPlanChange(qint64 expectedProrationCents, QString plan) const
{
    // No earlier previewPlanChange result is kept in this object, so the expected amount has to
    // come from the caller.
    return CloudBillingCalls::confirmPlanChange(m_backend, expectedProrationCents, std::move(plan));
}

QCoro::Task<DesktopMembershipActionResult> DesktopCloudRecordingService::cancelOrRefundMembership() const
{
    // The caller gets no say in whether this cancels or refunds: only the backend is passed on.
    return CloudBillingCalls::cancelOrRefundMembership(m_backend);
}

QCoro::Task<DesktopMembershipActionResult> DesktopCloudRecordingService::resumeMembership() const
{
    // Shares its result type with cancelOrRefundMembership, so a caller can handle both outcomes
    // in the same way.
    return CloudBillingCalls::resumeMembership(m_backend);
}
