// cloud-recording-upload "delete_share_link": removes a link; later lists no longer carry it, and its page and its
// report are gone.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kDeleteLink{
    CloudRecordings::kFunction, "delete_share_link", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        const QString id = ctx.arg("linkId").trimmed();
        const QString user = ctx.userId();
        const auto removed = ctx.state.remove(QLatin1String(CloudRecordings::kLinks), [&](const Json &row) {
            return textAt(row, "id") == id && textAt(row, "user_id") == user;
        });
        if (removed.empty())
            return CloudRecordings::failure("이미 삭제된 공유 링크입니다.");
        ctx.state.removeObject(QLatin1String(CloudRecordings::kReportBucket), CloudRecordings::reportObjectName(user, id));
        return CloudRecordings::success();
    }};

} // namespace

} // namespace devbackend
