/*
 * Holds what the open workspace shows and signals when a part of it changes. The loader feeds it
 * through setters that compare the new value with the held one, so a refresh that brings the same
 * data emits nothing. Values are stored before the signal goes out, so a slot reading the state
 * back sees the new one.
 */
#include "features/workspace/presentation/state/WorkspaceState.h"

// The user is copied, not moved, because later initializers still read it. setUser() replaces only
// m_user, so m_screenUser stays the user the workspace opened with.
WorkspaceState::WorkspaceState(BackendUser user, QObject *parent)
    : QObject(parent), m_screenUser(user), m_user(user), m_profile(DesktopAccountProfile::fromUser(user))
{
}

bool WorkspaceState::membershipKnownActive() const
{
    // A status not loaded yet counts as no, so false means "not known to be active".
    return (m_billing && m_billing->isActive()) || (m_usage && m_usage->isMember());
}

void WorkspaceState::setUser(BackendUser user)
{
    m_user = std::move(user);
}

void WorkspaceState::setProfile(DesktopAccountProfile profile)
{
    if (profile == m_profile)
        return;
    m_profile = std::move(profile);
    Q_EMIT profileChanged();
}

void WorkspaceState::setSection(WorkspaceSection section)
{
    // No equality test: choosing the current section again still emits.
    m_section = section;
    Q_EMIT sectionChanged();
}

void WorkspaceState::raiseMcpFocus()
{
    // A counter, so a repeated request is still a change.
    ++m_mcpFocus;
    Q_EMIT mcpFocusChanged();
}

void WorkspaceState::setPendingShare(ShareRequest request)
{
    if (request == m_pendingShare)
        return;
    m_pendingShare = std::move(request);
    Q_EMIT pendingShareChanged();
}

void WorkspaceState::setRecordings(QList<DesktopCloudRecording> recordings)
{
    if (recordings == m_recordings)
        return;
    m_recordings = std::move(recordings);
    Q_EMIT recordingsChanged();
}

void WorkspaceState::setQuota(std::optional<DesktopCloudStorageQuota> quota)
{
    if (quota == m_quota)
        return;
    m_quota = std::move(quota);
    Q_EMIT quotaChanged();
}

void WorkspaceState::setUsage(DesktopAiUsageStatus usage)
{
    if (m_usage == usage)
        return;
    m_usage = std::move(usage);
    Q_EMIT usageChanged();
}

void WorkspaceState::setBilling(DesktopMembershipBillingStatus billing)
{
    if (m_billing == billing)
        return;
    m_billing = std::move(billing);
    Q_EMIT billingChanged();
}

void WorkspaceState::setProduct(std::optional<DesktopRegisteredProduct> product)
{
    // While loading, an equal value must pass too: "no product" answered over an empty m_product
    // would otherwise never end the loading state.
    if (product == m_product && !m_productLoading)
        return;
    m_product = std::move(product);
    m_productLoading = false;
    Q_EMIT productChanged();
}

void WorkspaceState::setProductLoaded()
{
    if (!m_productLoading)
        return;
    m_productLoading = false;
    Q_EMIT productChanged();
}

void WorkspaceState::setShareLinkCount(int count)
{
    if (count == m_shareLinkCount)
        return;
    m_shareLinkCount = count;
    Q_EMIT countsChanged();
}

void WorkspaceState::setAiNoteCount(int count)
{
    if (count == m_aiNoteCount)
        return;
    m_aiNoteCount = count;
    Q_EMIT countsChanged();
}

void WorkspaceState::setRecordingsLoaded()
{
    // The loader calls this after each load of a reload; only the first call gets past here.
    if (!m_recordingsLoading)
        return;
    m_recordingsLoading = false;
    Q_EMIT recordingsLoadingChanged();
}

void WorkspaceState::setAdmin(bool admin)
{
    if (admin == m_isAdmin)
        return;
    m_isAdmin = admin;
    Q_EMIT adminChanged();
}
