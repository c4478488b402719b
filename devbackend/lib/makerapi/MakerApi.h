#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

namespace devbackend {

class Outbox;
class Sessions;
class State;

// The maker's REST API under /maker-api (the app's default REST API base address points there), served by
// MakerApiRegistry. Its routes check their own request signatures; this service only routes and answers
// unknown paths the way a plain JSON API does.
class MakerApi
{
public:
    MakerApi(State &state, Sessions &sessions, Outbox &outbox) : m_state(state), m_sessions(sessions), m_outbox(outbox) {}

    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }

    /// Answers a request whose path starts with /maker-api; `route` is the rest of the path.
    [[nodiscard]] HttpResponse handle(const HttpRequest &request, const QString &route);

private:
    State &m_state;
    Sessions &m_sessions;
    Outbox &m_outbox;
    QString m_baseUrl;
};

} // namespace devbackend
