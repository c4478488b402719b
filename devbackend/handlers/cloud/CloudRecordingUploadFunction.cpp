// The hosted function cloud-recording-upload: every action has its own file beside this one. This handler
// answers a body without a known action.

#include "cloud/CloudRecordings.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::Registration kUpload{CloudRecordings::kFunction, [](HandlerContext &) {
    return HandlerResult::withStatus(400, Json{{"success", false}, {"message", "지원하지 않는 요청입니다."}});
}};

} // namespace

} // namespace devbackend
