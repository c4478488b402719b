// cloud-recording-upload "get_ai_result": the whole AI result of one of the user's recordings (transcript lines
// with their times, summary blocks, mind map and its picture, suggestions).

#include "cloud/CloudRecordings.h"
#include "cloud/HostileAiResults.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kGetAiResult{
    CloudRecordings::kFunction, "get_ai_result", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        const QString id = ctx.arg("recordingId").trimmed();
        if (!CloudRecordings::ownRecording(ctx.state, ctx.userId(), id))
            return CloudRecordings::failure("녹음을 찾을 수 없습니다.");
        const Json *row = CloudRecordings::activeAiRow(ctx.state, id);
        if (!row)
            return CloudRecordings::failure("AI 결과가 아직 없습니다.");
        return CloudRecordings::success(
            Json{{"result", HostileAiResults::apply(ctx.state, row->value("result", Json::object()))}});
    }};

} // namespace

} // namespace devbackend
