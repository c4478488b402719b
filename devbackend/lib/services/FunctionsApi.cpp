/*
 * Routes a call to a registered hosted function: the first path segment picks it, the token check
 * settles its claims, and the body decides between one of its actions and its own handler.
 * Whichever runs, its result passes through the same conversion to an HTTP response.
 */
#include "services/FunctionsApi.h"

#include "server/ErrorShapes.h"
#include "services/FunctionRegistry.h"
#include "services/HandlerResult.h"
#include "model/Sessions.h"

namespace devbackend {

HttpResponse FunctionsApi::handle(const HttpRequest &request, const QString &route)
{
    // "/confirm-email/x?" aside from its leading slash is cut at the next one, so
    // "/confirm-email/x" gives "confirm-email".
    const QString name = route.mid(1).section(QLatin1Char('/'), 0, 0);
    const FunctionRegistry::Function *function = FunctionRegistry::instance().find(name);
    if (!function)
        return errors::functionsRelay(404, "NOT_FOUND", QStringLiteral("Requested function was not found"));

    // A function registered with verifyJwt false keeps these claims even when the request carries
    // a token.
    Json claims = Json{{"role", "anon"}};
    if (function->verifyJwt) {
        if (!request.hasBearerHeader())
            return errors::functionsRelay(401, 401, QStringLiteral("Missing authorization header"));
        const Jwt::Check check = m_sessions.verify(request.bearerToken());
        if (!check.ok())
            return errors::functionsRelay(401, 401, QStringLiteral("Invalid JWT"));
        claims = check.claims;
    }

    // A body that does not parse becomes JSON null instead of an error, so the handler still runs.
    const Json body = parseJson(request.body).value_or(Json());
    HandlerContext context{m_state, m_sessions, m_outbox, request, body, claims, m_baseUrl};
    // A function with actions runs the action the body names; its own handler answers any other body.
    const FunctionRegistry::Handler *action =
        body.is_object() ? FunctionRegistry::instance().findAction(name, textAt(body, "action")) : nullptr;
    return responseOf(action ? (*action)(context) : function->handler(context));
}

HttpResponse FunctionsApi::responseOf(const HandlerResult &result)
{
    HttpResponse response = result.rawBody.isEmpty()
                                ? HttpResponse::json(result.status, result.body)
                                : HttpResponse::bytes(result.status, result.rawBody, result.contentType);
    for (const auto &[name, value] : result.headers)
        response.withHeader(name, value);
    // The work itself is put off: its result goes through this same conversion once it runs.
    if (result.later)
        response.later = [later = result.later]() { return responseOf(later()); };
    return response;
}

} // namespace devbackend
