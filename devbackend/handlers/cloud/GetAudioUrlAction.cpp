// cloud-recording-upload "get_audio_url": a signed address of the recording's MP3, valid for an hour, served by
// the cloud-recording-audio function.

#include "cloud/CloudRecordings.h"
#include "cloud/DemoAudio.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kGetAudioUrl{
    CloudRecordings::kFunction, "get_audio_url", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        const QString id = ctx.arg("recordingId").trimmed();
        if (!CloudRecordings::ownRecording(ctx.state, ctx.userId(), id))
            return CloudRecordings::failure("녹음을 찾을 수 없습니다.");
        return CloudRecordings::success(Json{{"audioUrl", toStd(DemoAudio::signedUrl(ctx.state, ctx.baseUrl, id))}});
    }};

} // namespace

} // namespace devbackend
