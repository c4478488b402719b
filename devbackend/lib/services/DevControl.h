#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

namespace devbackend {

class Outbox;
class Realtime;
class Sessions;
class State;
struct DevKnobs;

// The devbackend's own control surface under /__dev, for tests and demos; every call carries the header
// "x-devbackend-secret" with the seed's JWT secret. None of it exists on the real services.
//
//   GET  /__dev/outbox                      printed confirmation links and reset codes
//   POST /__dev/tables/NAME/update          {"match": {...}, "set": {...}}: change rows, realtime UPDATE events
//   POST /__dev/tables/NAME/delete          {"match": {...}}: remove rows, realtime DELETE events
//   POST /__dev/realtime/drop               {"mode": "abort" | "close"}: cut every websocket
//   POST /__dev/realtime/drop-after-join    {"on": true | false}: cut each connection right after a join
//   POST /__dev/realtime/flood              {"table", "match", "count", "seconds"}: count UPDATE events of the
//                                           matching rows, spread over the seconds (0 stops)
//   POST /__dev/delay                       {"path", "ms", "action"}: answer requests under the path late (0
//                                           removes); with "action", only those whose body names that action
//   POST /__dev/fault                       {"path", "kind", "status", "count"}: answer badly ("none" removes;
//                                           "endless": a body that never ends)
//   POST /__dev/config                      {"access_token_lifetime", "refresh_token_reuse_interval",
//                                            "time_offset_seconds"}
//   POST /__dev/oauth                       {"provider", "error_description"}: make /authorize refuse (null: stop)
//   POST /__dev/reset                       back to the seed, knobs cleared
//   POST /__dev/NAME                        the areas' own controls (ControlRegistry), such as another-desktop
//                                           (handlers/devices/) and release-gate (handlers/release/)
class DevControl
{
public:
    DevControl(State &state, Sessions &sessions, Outbox &outbox, Realtime &realtime, DevKnobs &knobs)
        : m_state(state), m_sessions(sessions), m_outbox(outbox), m_realtime(realtime), m_knobs(knobs) {}

    [[nodiscard]] HttpResponse handle(const HttpRequest &request, const QString &route);

    /// The answer a fault knob of this kind gives.
    [[nodiscard]] static HttpResponse faultResponse(const QString &kind, int status);

private:
    HttpResponse updateRows(const QString &table, const Json &body);
    HttpResponse deleteRows(const QString &table, const Json &body);
    HttpResponse flood(const Json &body);
    HttpResponse delay(const Json &body);
    HttpResponse fault(const Json &body);
    HttpResponse config(const Json &body);
    HttpResponse oauth(const Json &body);
    Json knobsJson() const;

    State &m_state;
    Sessions &m_sessions;
    Outbox &m_outbox;
    Realtime &m_realtime;
    DevKnobs &m_knobs;
};

} // namespace devbackend
