// get_my_cloud_storage_quota: the bytes the user's active recordings take and the plan's quota.

#include "billing/Memberships.h"
#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

// Sums the sizes of the caller's recordings anew on each call, straight from the recordings table,
// and answers with that sum beside the plan, quota and membership end that Memberships reports. A
// caller who is not signed in is turned away before any table is read.
const RpcRegistry::Registration kQuota{"get_my_cloud_storage_quota", {}, [](HandlerContext &ctx) {
    if (!ctx.signedIn())
        return HandlerResult::permissionDenied(QStringLiteral("get_my_cloud_storage_quota"), false);
    qint64 used = 0;
    // A missing table leaves the sum at 0. Active rows of 1000 and 500 bytes, one with a null size
    // and a 700-byte row of another status give 1500.
    if (const Json *table = ctx.state.table(QLatin1String(CloudRecordings::kRecordings)))
        for (const Json &row : table->value("rows", Json::array()))
            if (textAt(row, "user_id") == ctx.userId() && textAt(row, "status") == QLatin1String("active")
                && row.value("size_bytes", Json(0)).is_number())
                used += row["size_bytes"].get<qint64>();
    const Json usage = Memberships::usageStatus(ctx.state, ctx.userId());
    return HandlerResult::ok(Json{{"success", true},
                                  {"data",
                                   {{"plan", usage.value("membershipPlan", Json("none"))},
                                    {"quotaBytes", Memberships::quotaBytes(ctx.state, ctx.userId())},
                                    {"usedBytes", used},
                                    {"membershipEndsAt", usage.value("membershipEndsAt", Json())}}}});
}};

} // namespace

} // namespace devbackend
