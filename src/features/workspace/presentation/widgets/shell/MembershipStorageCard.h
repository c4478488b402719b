#pragma once

#include <QWidget>

#include <optional>

class AiQuotaBundle;
class DataDeletionBadge;
class DesktopAiUsageStatus;
class DesktopCloudStorageQuota;
class DesktopMembershipBillingStatus;
class UsageMetric;

// The sidebar's lower card: the AI allowance, the cloud storage and, when the account's data is due for
// deletion, the warning. A missing usage reads as the service's fallback (free benefit used up), a missing quota
// as 0 of 100 MiB.
class MembershipStorageCard : public QWidget
{
    Q_OBJECT
public:
    explicit MembershipStorageCard(QWidget *parent = nullptr);

    void setValues(const std::optional<DesktopCloudStorageQuota> &quota, const std::optional<DesktopAiUsageStatus> &usage,
                   const std::optional<DesktopMembershipBillingStatus> &billing);

    [[nodiscard]] AiQuotaBundle *quotaBundle() const { return m_bundle; }
    [[nodiscard]] UsageMetric *storageMetric() const { return m_storage; }
    [[nodiscard]] DataDeletionBadge *deletionBadge() const { return m_deletion; }

signals:
    void billingChosen();

private:
    AiQuotaBundle *m_bundle;
    UsageMetric *m_storage;
    DataDeletionBadge *m_deletion;
};
