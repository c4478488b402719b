// cloud-recording-upload "revoke_share_link": stops a link; it stays listed with the status "revoked" and its page
// says so.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kRevokeLink{
    CloudRecordings::kFunction, "revoke_share_link", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        const QString id = ctx.arg("linkId").trimmed();
        const QString user = ctx.userId();
        // Ownership is part of the match itself, so another user's link is left untouched. The
        // status is not looked at, so a link that is already revoked matches again.
        const auto changed = ctx.state.update(QLatin1String(CloudRecordings::kLinks),
                                              [&](const Json &row) {
                                                  return textAt(row, "id") == id && textAt(row, "user_id") == user;
                                              },
                                              Json{{"status", "revoked"}});
        // An unknown id and a link of someone else end here alike, so the answer does not tell the
        // caller that the other link exists.
        if (changed.empty())
            return CloudRecordings::failure("공유 링크를 찾을 수 없습니다.");
        return CloudRecordings::success();
    }};

} // namespace

} // namespace devbackend
