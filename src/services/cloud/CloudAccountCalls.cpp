#include "services/cloud/CloudAccountCalls.h"

#include "core/Utf8.h"
#include "services/backend/BackendError.h"
#include "services/cloud/CloudFunctionReply.h"

namespace {
// The quota's answer in the shape of its table row. Outside the coroutine: GCC 12 fails on brace-initialised
// JSON inside a coroutine body.
json::Json quotaRow(const json::Json &data)
{
    json::Json row = json::Json::object();
    // Renames the answer's camelCase keys to the column names: a quotaBytes of 500 arrives in
    // fromRow as quota_bytes 500.
    row["plan"] = json::at(data, "plan");
    row["quota_bytes"] = json::at(data, "quotaBytes");
    row["used_bytes"] = json::at(data, "usedBytes");
    row["membership_ends_at"] = json::at(data, "membershipEndsAt");
    return row;
}
} // namespace

QCoro::Task<std::optional<DesktopCloudStorageQuota>> CloudAccountCalls::fetchQuota(CloudBackend backend)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.rpc(u("get_my_cloud_storage_quota"));
    const auto reply = CloudFunctionReply::read(answer);
    // Gives nothing instead of a quota of zeros, so the caller can tell an unknown quota from an
    // empty one.
    if (!reply.success() || !reply.hasData())
        co_return std::nullopt;
    co_return DesktopCloudStorageQuota::fromRow(quotaRow(reply.data()));
}

QCoro::Task<DesktopAiUsageStatus> CloudAccountCalls::fetchAiUsageStatus(CloudBackend backend)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.rpc(u("get_my_ai_usage_status"));
    const auto reply = CloudFunctionReply::read(answer);
    if (!reply.success() || !reply.hasData())
        co_return DesktopAiUsageStatus::fallback();
    auto status = DesktopAiUsageStatus::fromJson(reply.data());
    // The fallback stands only for an answer without success or data; data that cannot be read as
    // a status is an error.
    if (!status)
        throw BackendError(BackendError::Kind::Malformed, BackendError::Area::Rest,
                           u("The AI usage answer has a negative total."));
    co_return std::move(*status);
}

QCoro::Task<DesktopMembershipBillingStatus> CloudAccountCalls::fetchMembershipBillingStatus(CloudBackend backend)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.rpc(u("get_my_membership_billing_status"));
    const auto reply = CloudFunctionReply::read(answer);
    if (!reply.success() || !reply.hasData())
        co_return DesktopMembershipBillingStatus::fallback();
    co_return DesktopMembershipBillingStatus::fromJson(reply.data());
}

QCoro::Task<std::optional<DesktopRegisteredProduct>> CloudAccountCalls::fetchRegisteredProduct(CloudBackend backend)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.rpc(u("get_my_orbette"));
    co_return DesktopRegisteredProduct::fromAnswer(answer);
}
