#pragma once

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/domain/DesktopRegisteredProduct.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/state/WorkspaceSection.h"
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "services/backend/BackendUser.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

// What the open workspace knows: the profile, the loaded lists and counters, the section shown and the pending
// share request. Plain data with one change signal per part; the loader fills it and the panels render it. It
// owns no widget and starts nothing. A loaded value equal to the one on hand changes nothing and signals
// nothing, so a refresh that reads what is shown redraws nothing.
class WorkspaceState : public QObject
{
    Q_OBJECT
public:
    /// A share request as the user made it; each request is a new object, so a panel can tell a new one from one
    /// it already turned into a link by its address.
    using ShareRequest = std::shared_ptr<const DesktopShareRequest>;

    /// At opening: the user's own profile (no server row yet), the recordings section, everything else empty and
    /// the recordings and the device loading.
    explicit WorkspaceState(BackendUser user, QObject *parent = nullptr);

    [[nodiscard]] const BackendUser &screenUser() const { return m_screenUser; }
    /// The user profile loads are for: the screen's until a profile edit replaces it.
    [[nodiscard]] const BackendUser &user() const { return m_user; }
    [[nodiscard]] const DesktopAccountProfile &profile() const { return m_profile; }
    [[nodiscard]] WorkspaceSection section() const { return m_section; }
    [[nodiscard]] int mcpFocus() const { return m_mcpFocus; }
    [[nodiscard]] const ShareRequest &pendingShare() const { return m_pendingShare; }
    [[nodiscard]] const QList<DesktopCloudRecording> &recordings() const { return m_recordings; }
    [[nodiscard]] const std::optional<DesktopCloudStorageQuota> &quota() const { return m_quota; }
    [[nodiscard]] const std::optional<DesktopAiUsageStatus> &usage() const { return m_usage; }
    [[nodiscard]] const std::optional<DesktopMembershipBillingStatus> &billing() const { return m_billing; }
    [[nodiscard]] const std::optional<DesktopRegisteredProduct> &product() const { return m_product; }
    [[nodiscard]] int shareLinkCount() const { return m_shareLinkCount; }
    [[nodiscard]] int aiNoteCount() const { return m_aiNoteCount; }
    [[nodiscard]] bool recordingsLoading() const { return m_recordingsLoading; }
    [[nodiscard]] bool productLoading() const { return m_productLoading; }
    [[nodiscard]] bool isAdmin() const { return m_isAdmin; }
    /// Billing "active", or a usage status with an active membership or without limits.
    [[nodiscard]] bool membershipKnownActive() const;

    void setUser(BackendUser user);
    void setProfile(DesktopAccountProfile profile);
    void setSection(WorkspaceSection section);
    void raiseMcpFocus();
    void setPendingShare(ShareRequest request);
    void setRecordings(QList<DesktopCloudRecording> recordings);
    void setQuota(std::optional<DesktopCloudStorageQuota> quota);
    void setUsage(DesktopAiUsageStatus usage);
    void setBilling(DesktopMembershipBillingStatus billing);
    void setProduct(std::optional<DesktopRegisteredProduct> product);
    void setProductLoaded();
    void setShareLinkCount(int count);
    void setAiNoteCount(int count);
    void setRecordingsLoaded();
    void setAdmin(bool admin);

Q_SIGNALS:
    void profileChanged();
    void sectionChanged();
    void mcpFocusChanged();
    void pendingShareChanged();
    void recordingsChanged();
    void quotaChanged();
    void usageChanged();
    void billingChanged();
    void productChanged();
    void countsChanged();
    void recordingsLoadingChanged();
    void adminChanged();

private:
    BackendUser m_screenUser;
    BackendUser m_user;
    DesktopAccountProfile m_profile;
    WorkspaceSection m_section = WorkspaceSection::Recordings;
    int m_mcpFocus = 0;
    ShareRequest m_pendingShare;
    QList<DesktopCloudRecording> m_recordings;
    std::optional<DesktopCloudStorageQuota> m_quota;
    std::optional<DesktopAiUsageStatus> m_usage;
    std::optional<DesktopMembershipBillingStatus> m_billing;
    std::optional<DesktopRegisteredProduct> m_product;
    int m_shareLinkCount = 0;
    int m_aiNoteCount = 0;
    bool m_recordingsLoading = true;
    bool m_productLoading = true;
    bool m_isAdmin = false;
};
