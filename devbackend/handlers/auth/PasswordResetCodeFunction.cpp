// The hosted function password-reset-code: "request" makes a six-digit code (printed by the devbackend instead
// of mailed), "verify" checks it, "reset" checks it again and sets the new password; each action has its own
// file. This handler answers a body without a known action.

#include "auth/PasswordResetCodes.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

const FunctionRegistry::Registration kPasswordReset{PasswordResetCodes::kFunction, [](HandlerContext &) {
    return HandlerResult::withStatus(400, Json{{"success", false}, {"message", "잘못된 요청입니다."}});
}};

} // namespace

} // namespace devbackend
