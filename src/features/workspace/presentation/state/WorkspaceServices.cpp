/*
 * Backs the workspace's service interface with the app's auth service, cloud recording service,
 * realtime client and single-device guard. Requests are forwarded and hand back the service's own
 * task, so the caller awaits it and deals with its errors. The two watch calls instead return an
 * object whose destructor ends the delivery, so a subscription lasts as long as the caller keeps
 * it. Session, realtime client and guard come from static accessors and are shared beyond one
 * instance, while the cloud service and the cached detail services belong to the instance.
 */
#include "features/workspace/presentation/state/WorkspaceServices.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/state/RecordingDetailServices.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/backend/BackendClient.h"
#include "services/backend/RealtimeChannel.h"
#include "services/backend/RealtimeClient.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <QPointer>

namespace {

constexpr char kChannelPrefix[] = "desktop_membership_";

// Keeps the connection handle because a lambda or std::function slot cannot be named in a later
// disconnect. Disconnecting one that has already ended does nothing.
class ConnectionSubscription : public WorkspaceServices::Subscription
{
public:
    explicit ConnectionSubscription(QMetaObject::Connection connection) : m_connection(connection) {}
    ~ConnectionSubscription() override { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

// Removing the channel from the client leaves it on the server and ends its re-joins.
class ChannelSubscription : public WorkspaceServices::Subscription
{
public:
    ChannelSubscription(RealtimeClient *client, RealtimeChannel *channel) : m_client(client), m_channel(channel) {}
    ~ChannelSubscription() override
    {
        // Either object may be destroyed before this subscription; its QPointer then reads null
        // and there is nothing left to remove.
        if (m_client && m_channel)
            m_client->removeChannel(m_channel);
    }

private:
    QPointer<RealtimeClient> m_client;
    QPointer<RealtimeChannel> m_channel;
};

class StandardWorkspaceServices : public WorkspaceServices
{
public:
    std::optional<BackendUser> currentUser() override { return DesktopAuthService::currentUser(); }
    QCoro::Task<std::optional<json::Json>> fetchUserProfile(BackendUser user) override
    {
        return DesktopAuthService::fetchUserProfile(std::move(user));
    }
    QCoro::Task<QByteArray> fetchPicture(QUrl url) override
    {
        return DesktopAuthService::fetchProfilePicture(std::move(url));
    }
    QCoro::Task<DesktopMembershipSyncResult> syncMembership() override { return m_cloud.syncMembership(); }
    QCoro::Task<DesktopMembershipBillingStatus> fetchMembershipBillingStatus() override
    {
        return m_cloud.fetchMembershipBillingStatus();
    }
    QCoro::Task<DesktopAiUsageStatus> fetchAiUsageStatus() override { return m_cloud.fetchAiUsageStatus(); }
    QCoro::Task<std::optional<DesktopCloudStorageQuota>> fetchQuota() override { return m_cloud.fetchQuota(); }
    QCoro::Task<QList<DesktopCloudRecording>> fetchActiveRecordings() override
    {
        return m_cloud.fetchActiveRecordings();
    }
    QCoro::Task<QList<DesktopShareLink>> fetchShareLinks() override { return m_cloud.fetchShareLinks(); }
    QCoro::Task<QList<DesktopStoredAiNote>> fetchAiNotes() override { return m_cloud.fetchAiNotes(); }
    QCoro::Task<std::optional<DesktopRegisteredProduct>> fetchRegisteredProduct() override
    {
        return m_cloud.fetchRegisteredProduct();
    }
    QCoro::Task<> deleteRecording(QString recordingId) override { return m_cloud.deleteRecording(std::move(recordingId)); }
    QCoro::Task<json::Json> isAdmin() override
    {
        // Sends an empty argument object and passes the JSON answer on unjudged; the loader
        // accepts only a boolean true.
        return DesktopAuthService::client().rpc(QStringLiteral("is_admin"), json::Json::object());
    }
    QCoro::Task<> signOut() override { return DesktopAuthService::signOut(); }
    QCoro::Task<bool> requestAccountDeletion() override { return DesktopAuthService::requestAccountDeletion(); }
    BillingServices billing() override { return BillingServices::standard(); }
    std::shared_ptr<RecordingDetailServices> recordingDetail() override
    {
        // Made on the first request, then handed to every later caller, so all panes share one
        // object.
        if (!m_detail)
            m_detail = RecordingDetailServices::standard();
        return m_detail;
    }

    std::unique_ptr<Subscription> watchUsageAccount(QString userId, std::function<void()> onUpdate) override
    {
        RealtimeClient *client = DesktopAuthService::client().realtime();
        // For user id 42 the channel is named desktop_membership_42 and the row filter below reads
        // user_id=eq.42.
        RealtimeChannel *channel = client->channel(u(kChannelPrefix) + userId);
        channel->onPostgresChanges(QStringLiteral("UPDATE"), QStringLiteral("public"),
                                   QStringLiteral("ai_usage_accounts"), QStringLiteral("user_id=eq.") + userId);
        // The channel hands over only changes of its bindings; anything else that arrives is not ours.
        QObject::connect(channel, &RealtimeChannel::postgresChange, channel,
                         [onUpdate = std::move(onUpdate)](const PostgresChange &change) {
                             // Tests only type and table; keeping to one user's row is left to the
                             // filter above. The change itself is not passed on, so the receiver
                             // has to read the account again.
                             if (change.type == QLatin1String("UPDATE")
                                 && change.table == QLatin1String("ai_usage_accounts"))
                                 onUpdate();
                         });
        // Comes last, so the binding and the handler are in place before any change can arrive.
        channel->subscribe();
        return std::make_unique<ChannelSubscription>(client, channel);
    }
    std::unique_ptr<Subscription> watchPaymentReturns(std::function<void()> onReturn) override
    {
        // The connection has no context object, so Qt does not drop it when the callback's owner
        // goes. The returned subscription must be destroyed before anything the callback captured.
        return std::make_unique<ConnectionSubscription>(QObject::connect(
            DesktopAuthService::paymentReturnStream(), &PaymentReturnEvents::paymentReturned, std::move(onReturn)));
    }
    void startWatchdog(KickCallback onKicked) override
    {
        DesktopSingleDeviceGuard::instance().startWatchdog(std::move(onKicked));
    }
    void stopWatchdog() override { DesktopSingleDeviceGuard::instance().stop(); }

private:
    DesktopCloudRecordingService m_cloud;
    std::shared_ptr<RecordingDetailServices> m_detail;
};

} // namespace

std::shared_ptr<WorkspaceServices> WorkspaceServices::standard()
{
    // Each call makes a new object with its own cloud service and detail cache; callers share
    // those only by sharing the pointer.
    return std::make_shared<StandardWorkspaceServices>();
}
