// check_email_registered: whether an address has an account, asked by the sign-up dialog before sign-in.

#include "model/State.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kCheckEmail{"check_email_registered", {"p_email"}, [](HandlerContext &ctx) {
    return HandlerResult::ok(Json{{"exists", ctx.state.findUserByEmail(ctx.arg("p_email")) != nullptr}});
}};

} // namespace

} // namespace devbackend
