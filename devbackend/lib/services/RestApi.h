#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

namespace devbackend {

class Outbox;
class Sessions;
class State;

// The REST service under /rest/v1: reads of the seeded tables, each row visible only to the user its owner column
// names (tables without an owner column are readable by everyone), and the remote procedures of RpcRegistry.
class RestApi
{
public:
    RestApi(State &state, Sessions &sessions, Outbox &outbox) : m_state(state), m_sessions(sessions), m_outbox(outbox) {}

    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }

    /// Answers a request whose path starts with /rest/v1; `route` is the rest of the path ("/user_profiles").
    [[nodiscard]] HttpResponse handle(const HttpRequest &request, const QString &route);

    /// The claims of the request's bearer token as the REST service sees them: the anonymous role without a
    /// token, the REST service's 401 for a forged, malformed or expired one.
    [[nodiscard]] std::optional<HttpResponse> claimsOf(const HttpRequest &request, Json *claims) const;

private:
    HttpResponse readTable(const HttpRequest &request, const QString &name, const Json &claims);
    HttpResponse callProcedure(const HttpRequest &request, const QString &name, const Json &claims);

    State &m_state;
    Sessions &m_sessions;
    Outbox &m_outbox;
    QString m_baseUrl;
};

} // namespace devbackend
