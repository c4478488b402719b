/*
 * Finds the handler for a method and path, runs it with the shared services and the parsed body,
 * and turns its result into a raw or JSON response.
 */
#include "makerapi/MakerApi.h"

#include "makerapi/MakerApiRegistry.h"

namespace devbackend {

HttpResponse MakerApi::handle(const HttpRequest &request, const QString &route)
{
    QHash<QString, QString> args;
    const MakerApiRegistry::Route *found = MakerApiRegistry::instance().find(request.method, route, &args);
    if (!found) {
        // Asked only after a miss: a GET to a path registered for POST gives 405, an unregistered
        // path 404.
        const bool otherMethod = MakerApiRegistry::instance().knowsPath(route);
        return HttpResponse::json(otherMethod ? 405 : 404,
                                  Json{{"success", false},
                                       {"error", otherMethod ? "method_not_allowed" : "not_found"},
                                       {"message", otherMethod ? "Method not allowed" : "Not found"}});
    }
    // A body that does not parse becomes JSON null, and the handler still runs.
    const Json body = parseJson(request.body).value_or(Json());
    HandlerContext context{m_state, m_sessions, m_outbox, request, body, Json::object(), m_baseUrl};
    context.pathArgs = args;
    const HandlerResult result = found->handler(context);
    if (!result.rawBody.isEmpty())
        return HttpResponse::bytes(result.status, result.rawBody, result.contentType);
    return HttpResponse::json(result.status, result.body);
}

} // namespace devbackend
