/*
 * Builds the outcomes of a method call; notImplemented() returns a default-made result, so the
 * member defaults must keep meaning that no handler took the call.
 */
#include "engine/MethodCall.h"

namespace engine {

MethodResult MethodResult::success(Value value)
{
    MethodResult r;
    r.m_kind = Kind::Success;
    r.m_value = std::move(value);
    return r;
}

MethodResult MethodResult::error(QString code, std::optional<QString> message, Value details)
{
    MethodResult r;
    r.m_kind = Kind::Error;
    r.m_code = std::move(code);
    r.m_message = std::move(message);
    r.m_details = std::move(details);
    return r;
}

MethodResult MethodResult::notImplemented()
{
    return {};
}

} // namespace engine
