#pragma once

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/domain/DesktopRegisteredProduct.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroTask>

#include <optional>

// The account-level reads: storage quota, AI usage, membership billing state and the registered recorder.
class CloudAccountCalls
{
public:
    [[nodiscard]] static QCoro::Task<std::optional<DesktopCloudStorageQuota>> fetchQuota(CloudBackend backend);
    /// Throws BackendError Malformed for an answer with a negative total, which leaves nothing sound to show.
    [[nodiscard]] static QCoro::Task<DesktopAiUsageStatus> fetchAiUsageStatus(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<DesktopMembershipBillingStatus> fetchMembershipBillingStatus(CloudBackend backend);
    [[nodiscard]] static QCoro::Task<std::optional<DesktopRegisteredProduct>> fetchRegisteredProduct(CloudBackend backend);
};
