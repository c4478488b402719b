#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

namespace devbackend {

class Outbox;
class Sessions;
class State;

// The hosted functions under /functions/v1/NAME, served by FunctionRegistry. The relay in front checks the
// Authorization header's JWT (any valid one, the anonymous key included) unless the function opts out.
class FunctionsApi
{
public:
    FunctionsApi(State &state, Sessions &sessions, Outbox &outbox)
        : m_state(state), m_sessions(sessions), m_outbox(outbox) {}

    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }

    /// Answers a request whose path starts with /functions/v1; `route` is the rest ("/password-reset-code").
    [[nodiscard]] HttpResponse handle(const HttpRequest &request, const QString &route);

private:
    [[nodiscard]] static HttpResponse responseOf(const struct HandlerResult &result);

    State &m_state;
    Sessions &m_sessions;
    Outbox &m_outbox;
    QString m_baseUrl;
};

} // namespace devbackend
