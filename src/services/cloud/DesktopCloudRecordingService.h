#pragma once

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCheckoutResult.h"
#include "features/workspace/domain/DesktopCloudAiResult.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopGeneratedAiNote.h"
#include "features/workspace/domain/DesktopMembershipActionResult.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/domain/DesktopMembershipSyncResult.h"
#include "features/workspace/domain/DesktopPlanChangePreview.h"
#include "features/workspace/domain/DesktopPlanChangeResult.h"
#include "features/workspace/domain/DesktopRegisteredProduct.h"
#include "features/workspace/domain/DesktopShareLink.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/domain/DesktopShareScope.h"
#include "features/workspace/domain/DesktopStoredAiNote.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the workspace, the recording detail and the notes and share panels read from and change on the
// backend for the user's cloud recordings. It keeps no state: each screen or action makes its own instance, and
// a call it started runs on safely when the instance goes first.
//
// Every operation first renews the session when needed; an error of that step reaches the caller of every
// operation. After it the operations fail in one of three ways:
// - reads give an empty list, nothing or a fallback record when the backend answers without success, and let
//   transport errors (BackendError) through;
// - changes throw CloudChangeError with the backend's `message`, else their own Korean sentence, when the
//   backend answers without success, and let transport errors through;
// - the membership sync and the billing actions never throw after the session step: every failure is a result
//   with success false and a Korean sentence (the quote: nothing).
class DesktopCloudRecordingService
{
public:
    explicit DesktopCloudRecordingService(CloudBackend backend = CloudBackend::standard());

    // --- Recordings and AI results ------------------------------------------------------------------------
    /// At most 100 active audio recordings with their AI counters, later local days first and, within a day,
    /// earlier recordings first. A row that is not an object fails the read (BackendError Malformed).
    [[nodiscard]] QCoro::Task<QList<DesktopCloudRecording>> fetchActiveRecordings() const;
    /// The session step may take 15 s, each attempt 20 s; a timed-out attempt is sent once more.
    [[nodiscard]] QCoro::Task<std::optional<DesktopCloudAiResult>> fetchAiResult(QString recordingId) const;
    [[nodiscard]] QCoro::Task<std::optional<QString>> fetchAudioUrl(QString recordingId) const;
    [[nodiscard]] QCoro::Task<> deleteRecording(QString recordingId) const;

    // --- AI notes -----------------------------------------------------------------------------------------
    [[nodiscard]] QCoro::Task<QList<DesktopStoredAiNote>> fetchAiNotes() const;
    /// Limited to 180 s.
    [[nodiscard]] QCoro::Task<DesktopGeneratedAiNote> generateAiNote(QString mode, QString period,
                                                                    QStringList recordingIds) const;
    [[nodiscard]] QCoro::Task<> deleteAiNote(QString noteId) const;

    // --- Share links --------------------------------------------------------------------------------------
    [[nodiscard]] QCoro::Task<QList<DesktopShareLink>> fetchShareLinks() const;
    /// A link with a report is limited by 30 s without progress rather than 30 s overall.
    [[nodiscard]] QCoro::Task<DesktopShareLink> createShareLink(std::optional<QDateTime> expiresAt,
                                                               DesktopShareRequest request, DesktopShareScope scope) const;
    [[nodiscard]] QCoro::Task<> revokeShareLink(QString linkId) const;
    [[nodiscard]] QCoro::Task<> deleteShareLink(QString linkId) const;

    // --- Storage, usage, billing state and device ---------------------------------------------------------
    [[nodiscard]] QCoro::Task<std::optional<DesktopCloudStorageQuota>> fetchQuota() const;
    [[nodiscard]] QCoro::Task<DesktopAiUsageStatus> fetchAiUsageStatus() const;
    [[nodiscard]] QCoro::Task<DesktopMembershipBillingStatus> fetchMembershipBillingStatus() const;
    [[nodiscard]] QCoro::Task<std::optional<DesktopRegisteredProduct>> fetchRegisteredProduct() const;

    // --- Membership sync and billing actions --------------------------------------------------------------
    [[nodiscard]] QCoro::Task<DesktopMembershipSyncResult> syncMembership() const;
    /// The caller opens the checkout address only through the external URL policy.
    [[nodiscard]] QCoro::Task<DesktopCheckoutResult> createStripeCheckout(QString plan) const;
    [[nodiscard]] QCoro::Task<std::optional<DesktopPlanChangePreview>> previewPlanChange(QString plan) const;
    [[nodiscard]] QCoro::Task<DesktopPlanChangeResult> confirmPlanChange(qint64 expectedProrationCents, QString plan) const;
    [[nodiscard]] QCoro::Task<DesktopMembershipActionResult> cancelOrRefundMembership() const;
    [[nodiscard]] QCoro::Task<DesktopMembershipActionResult> resumeMembership() const;

private:
    CloudBackend m_backend;
};
