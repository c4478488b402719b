#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/domain/DesktopMembershipSyncResult.h"
#include "features/workspace/domain/DesktopRegisteredProduct.h"
#include "features/workspace/domain/DesktopShareLink.h"
#include "features/workspace/domain/DesktopStoredAiNote.h"
#include "features/workspace/presentation/widgets/billing/BillingServices.h"
#include "services/backend/BackendUser.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class RecordingDetailServices;

// Everything the workspace's loader asks of the backend, the session and the process, behind one narrow
// interface so a test can hold every answer open and settle them in any order. standard() is the app's: the
// cloud recording service, the auth service and the single-device guard.
class WorkspaceServices
{
public:
    /// Ends a subscription when destroyed; nothing is delivered after that.
    class Subscription
    {
    public:
        virtual ~Subscription() = default;
    };
    using KickCallback = std::function<QCoro::Task<>()>;

    virtual ~WorkspaceServices() = default;

    /// The user of the session the client holds now, or nothing.
    [[nodiscard]] virtual std::optional<BackendUser> currentUser() = 0;
    /// The user's row of `user_profiles`, or nothing. May throw.
    [[nodiscard]] virtual QCoro::Task<std::optional<json::Json>> fetchUserProfile(BackendUser user) = 0;
    /// The bytes of the profile picture at an outside address (no key or token goes along); throws on failure.
    [[nodiscard]] virtual QCoro::Task<QByteArray> fetchPicture(QUrl url) = 0;

    // The cloud loads; each may throw (the loader keeps what it has then).
    [[nodiscard]] virtual QCoro::Task<DesktopMembershipSyncResult> syncMembership() = 0;
    [[nodiscard]] virtual QCoro::Task<DesktopMembershipBillingStatus> fetchMembershipBillingStatus() = 0;
    [[nodiscard]] virtual QCoro::Task<DesktopAiUsageStatus> fetchAiUsageStatus() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<DesktopCloudStorageQuota>> fetchQuota() = 0;
    [[nodiscard]] virtual QCoro::Task<QList<DesktopCloudRecording>> fetchActiveRecordings() = 0;
    [[nodiscard]] virtual QCoro::Task<QList<DesktopShareLink>> fetchShareLinks() = 0;
    [[nodiscard]] virtual QCoro::Task<QList<DesktopStoredAiNote>> fetchAiNotes() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<DesktopRegisteredProduct>> fetchRegisteredProduct() = 0;
    /// Throws the service's error (its message is for the user).
    [[nodiscard]] virtual QCoro::Task<> deleteRecording(QString recordingId) = 0;

    /// The raw answer of the `is_admin` procedure; may throw. The caller limits it in time.
    [[nodiscard]] virtual QCoro::Task<json::Json> isAdmin() = 0;

    /// Clears the session here, then on the backend; throws when the backend's end fails.
    [[nodiscard]] virtual QCoro::Task<> signOut() = 0;
    /// Asks the backend to delete the account in 30 days; answers whether it accepted. May throw.
    [[nodiscard]] virtual QCoro::Task<bool> requestAccountDeletion() = 0;
    /// What the billing dialog and the settings' billing panel call.
    [[nodiscard]] virtual BillingServices billing() = 0;
    /// The backend the panels' own cloud services talk through (the shares section's).
    [[nodiscard]] virtual CloudBackend cloudBackend() { return CloudBackend::standard(); }
    /// What the recording detail pane calls; one object for every pane the workspace makes.
    [[nodiscard]] virtual std::shared_ptr<RecordingDetailServices> recordingDetail() = 0;

    /// Calls onUpdate for every UPDATE of the user's usage account row, until the subscription goes.
    [[nodiscard]] virtual std::unique_ptr<Subscription> watchUsageAccount(QString userId,
                                                                          std::function<void()> onUpdate) = 0;
    /// Calls onReturn for every payment or checkout return, until the subscription goes.
    [[nodiscard]] virtual std::unique_ptr<Subscription> watchPaymentReturns(std::function<void()> onReturn) = 0;
    /// Starts the check that this desktop still holds the account; onKicked runs once when it no longer does.
    virtual void startWatchdog(KickCallback onKicked) = 0;
    virtual void stopWatchdog() = 0;

    [[nodiscard]] static std::shared_ptr<WorkspaceServices> standard();
};
