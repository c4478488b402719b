#pragma once

#include "model/DevJson.h"

#include <QHash>
#include <QString>

namespace devbackend {

class Outbox;
class Sessions;
class State;
struct HttpRequest;

// What a remote procedure, a hosted function (or one of its actions), a control call or a maker REST API route
// gets: the state, the caller and its arguments.
struct HandlerContext
{
    State &state;
    Sessions &sessions;
    Outbox &outbox;
    const HttpRequest &request;
    Json params;                 // the JSON body: the procedure's named arguments, or the function's body
    Json claims;                 // the verified claims of the bearer token (the anonymous key's when signed out)
    QString baseUrl;             // the devbackend's own base address
    QHash<QString, QString> pathArgs; // the brace segments of a maker REST API route

    /// The signed-in user's id, empty for the anonymous role.
    [[nodiscard]] QString userId() const
    {
        return textAt(claims, "role") == QLatin1String("authenticated") ? textAt(claims, "sub") : QString();
    }
    [[nodiscard]] bool signedIn() const { return !userId().isEmpty(); }
    [[nodiscard]] QString sessionId() const { return textAt(claims, "session_id"); }
    /// The text of an argument (its text form for numbers and booleans), empty when absent or null.
    [[nodiscard]] QString arg(const char *name) const { return params.is_object() && params.contains(name) ? textOf(params[name]) : QString(); }
    [[nodiscard]] bool hasArg(const char *name) const
    {
        return params.is_object() && params.contains(name) && !params[name].is_null();
    }
};

} // namespace devbackend
