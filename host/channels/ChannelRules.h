#pragma once

#include "engine/MethodCall.h"
#include "engine/MethodChannel.h"
#include "protocol/ChannelError.h"

#include <QLatin1StringView>

// What every host channel shares: a method name matches exactly, and an error is the contract's code and message
// with null details.
namespace host::channel_rules {

[[nodiscard]] inline bool isMethod(const engine::MethodCall &call, const char *method)
{
    return call.method == QLatin1StringView(method);
}

inline void answerError(engine::MethodResponder &responder, const protocol::ChannelError &error)
{
    responder.error(error.codeText(), error.messageText());
}

} // namespace host::channel_rules
