// cloud-recording-upload "delete_recording": removes one of the user's recordings with its AI result; links to
// it stop.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

// Deletes a signed-in user's recording together with the AI results made from it, and revokes the
// links that point at it. Ownership is settled first, and the three table changes that follow rely
// on that.
const FunctionRegistry::ActionRegistration kDeleteRecording{
    CloudRecordings::kFunction, "delete_recording", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        const QString id = ctx.arg("recordingId").trimmed();
        const QString user = ctx.userId();
        if (!CloudRecordings::ownRecording(ctx.state, user, id))
            return CloudRecordings::failure("이미 삭제되었거나 찾을 수 없는 녹음입니다.");
        // AI results are matched by recording id alone, with no user in the condition. Without the
        // ownership check above, a caller could wipe the results of another user's recording.
        ctx.state.remove(QLatin1String(CloudRecordings::kAiResults),
                         [&](const Json &row) { return textAt(row, "recording_id") == id; });
        ctx.state.remove(QLatin1String(CloudRecordings::kRecordings),
                         [&](const Json &row) { return textAt(row, "id") == id && textAt(row, "user_id") == user; });
        // Links are revoked rather than removed, so their rows remain in the table.
        ctx.state.update(QLatin1String(CloudRecordings::kLinks),
                         [&](const Json &row) {
                             return textAt(row, "source_id") == id && textAt(row, "source_type") == QLatin1String("recording");
                         },
                         Json{{"status", "revoked"}});
        return CloudRecordings::success();
    }};

} // namespace

} // namespace devbackend
