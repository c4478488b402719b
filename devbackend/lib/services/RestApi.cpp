/*
 * Answers table reads and procedure calls from the state it shares with the rest of the backend.
 * Each request first has its token turned into claims, then the route leads to a procedure, a
 * table read or a refusal. A read parses the query, leaves out rows the caller does not own,
 * filters and sorts the others, and only then pages them, because the total is counted before the
 * page is cut. A procedure call collects its arguments, looks the procedure up, fills in defaults
 * and runs the handler. Each failure returns at once as a finished error response.
 */
#include "services/RestApi.h"

#include "server/ErrorShapes.h"
#include "services/HandlerContext.h"
#include "services/RestQuery.h"
#include "services/RpcRegistry.h"
#include "model/Sessions.h"
#include "model/State.h"

namespace devbackend {

namespace {

constexpr char kJsonUtf8[] = "application/json; charset=utf-8";
constexpr char kSingleObject[] = "application/vnd.pgrst.object+json";

HttpResponse fromError(const RestQuery::Error &e)
{
    return errors::rest(e.status, e.code, e.message, e.details, e.hint);
}

// A private table is outside the exposed schema, so the REST service does not know it at all.
HttpResponse tableNotFound(const QString &name)
{
    return errors::rest(404, QStringLiteral("PGRST205"),
                        QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(name));
}

// Gives "public.f(a, b)" for the parameters a and b, and "public.f without parameters" for none.
QString signatureText(const QString &name, const QStringList &params)
{
    return params.isEmpty() ? QStringLiteral("public.%1 without parameters").arg(name)
                            : QStringLiteral("public.%1(%2)").arg(name, params.join(QStringLiteral(", ")));
}

// Demo rows of the seed cannot know the port the devbackend listens on (scripts/run takes a free one, and the data
// folder outlives it): an address of theirs begins with this placeholder origin, answered as the devbackend's own.
constexpr char kSeedOrigin[] = "http://devbackend.invalid/";

// The rows come in by value, so the rewriting touches only this copy and the stored rows keep the
// placeholder. Only strings directly in a row are looked at, not those inside nested objects or
// arrays. The placeholder ends in a slash and one is added to the base URL, so that URL is
// expected without a trailing slash of its own.
Json withOwnOrigin(Json rows, const QString &baseUrl)
{
    const std::string origin = kSeedOrigin;
    const std::string own = toStd(baseUrl) + "/";
    for (Json &row : rows)
        for (Json &value : row)
            if (value.is_string() && value.get_ref<const std::string &>().rfind(origin, 0) == 0)
                value = own + value.get<std::string>().substr(origin.size());
    return rows;
}

} // namespace

// An empty result means success with *claims filled in; a response means the token was refused,
// and *claims is then left as it was.
std::optional<HttpResponse> RestApi::claimsOf(const HttpRequest &request, Json *claims) const
{
    const QString token = request.bearerToken();
    if (token.isEmpty()) {
        *claims = Json{{"role", "anon"}};
        return std::nullopt;
    }
    const Jwt::Check check = m_sessions.verify(token);
    switch (check.failure) {
    // A token of two parts is told "Expected 3 parts in JWT; got 2"; one with three parts that
    // still cannot be read gets the decoding error instead.
    case Jwt::Failure::Malformed:
        return errors::restJwt(QStringLiteral("PGRST301"),
                               check.partCount != 3
                                   ? QStringLiteral("Expected 3 parts in JWT; got %1").arg(check.partCount)
                                   : QStringLiteral("JWSError (CompactDecodeError Invalid JWT)"));
    case Jwt::Failure::BadSignature:
        return errors::restJwt(QStringLiteral("PGRST301"), QStringLiteral("JWSError JWSInvalidSignature"));
    case Jwt::Failure::Expired:
        return errors::restJwt(QStringLiteral("PGRST303"), QStringLiteral("JWT expired"));
    case Jwt::Failure::None:
        break;
    }
    *claims = check.claims;
    // A valid token that names no role counts as anonymous, so later code can compare the role
    // without handling a missing one.
    if (textAt(*claims, "role").isEmpty())
        (*claims)["role"] = "anon";
    return std::nullopt;
}

HttpResponse RestApi::handle(const HttpRequest &request, const QString &route)
{
    Json claims;
    if (auto error = claimsOf(request, &claims))
        return *error;
    // The route "/rpc/foo" becomes "rpc/foo" here and "foo" after mid(4). The procedure test has
    // to come before the check for slashes, which would otherwise refuse every procedure call.
    const QString name = route.mid(1);
    if (name.startsWith(QLatin1String("rpc/")))
        return callProcedure(request, name.mid(4), claims);
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return errors::rest(404, QStringLiteral("PGRST125"), QStringLiteral("Invalid path specified in request URL"));
    if (request.method == "GET" || request.method == "HEAD")
        return readTable(request, name, claims);
    // Methods other than GET and HEAD end here in a refusal. A private table gets the same 404 as
    // an absent one, before any word of permissions, so the answer does not reveal that it exists.
    const Json *table = m_state.table(name);
    if (!table || State::isPrivate(*table))
        return tableNotFound(name);
    // The seeded tables are read-only over REST: writes go through the procedures, as the app's do.
    const bool signedIn = textAt(claims, "role") == QLatin1String("authenticated");
    return errors::rest(signedIn ? 403 : 401, QStringLiteral("42501"),
                        QStringLiteral("permission denied for table %1").arg(name));
}

HttpResponse RestApi::readTable(const HttpRequest &request, const QString &name, const Json &claims)
{
    Json *table = m_state.table(name);
    if (!table || State::isPrivate(*table))
        return tableNotFound(name);
    RestQuery query;
    if (auto error = RestQuery::parse(request.queryItems, name, (*table)["columns"], &query))
        return fromError(*error);

    // Row-level access: the owner column must name the caller; the anonymous role owns nothing.
    const QString owner = State::ownerColumn(*table);
    // The subject counts only for the authenticated role; any other role leaves the caller empty
    // even if its token carries a subject.
    const QString caller = textAt(claims, "role") == QLatin1String("authenticated") ? textAt(claims, "sub") : QString();
    Json visible = Json::array();
    // The check for an empty caller matters: without it, a row whose owner reads as empty text
    // would match a caller without an identity.
    for (const Json &row : (*table)["rows"])
        if (owner.isEmpty() || (!caller.isEmpty() && textOf(row.value(toStd(owner), Json())) == caller))
            visible.push_back(row);
    // Ownership is applied before the filters, so an exact count never includes rows the caller
    // may not see.
    const Json matched = query.matching(visible);
    const Json rows = withOwnOrigin(query.page(matched), m_baseUrl);

    // The single-object form looks at the page, not at all matches: with five matches, limit=1
    // succeeds, while no limit gives a 406, as does an empty page.
    if (request.header("accept").contains(kSingleObject)) {
        if (rows.size() != 1)
            return errors::rest(406, QStringLiteral("PGRST116"),
                                QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                                toStd(QStringLiteral("The result contains %1 rows").arg(rows.size())));
        return HttpResponse::json(200, rows[0], kSingleObject);
    }
    HttpResponse response = HttpResponse::json(200, rows, kJsonUtf8);
    // The count is of every row the filters keep, not of the page; the range names the page's rows by position.
    const QByteArray total = request.header("prefer").contains("count=exact") ? QByteArray::number(qsizetype(matched.size())) : "*";
    const qint64 first = query.offset();
    response.withHeader("Content-Range", rows.empty() ? "*/" + total
                                                      : QByteArray::number(first) + '-'
                                                            + QByteArray::number(first + qint64(rows.size()) - 1) + '/' + total);
    // A HEAD request does the same work as a GET so that the range header comes out the same; only
    // the body is dropped.
    if (request.method == "HEAD")
        response.body.clear();
    return response;
}

HttpResponse RestApi::callProcedure(const HttpRequest &request, const QString &name, const Json &claims)
{
    Json params = Json::object();
    if (request.method == "POST") {
        // An empty body stands for an empty object, so a procedure can be called without arguments
        // by a bare POST. Valid JSON that is not an object, such as an array, is refused because
        // arguments are matched by name.
        const auto parsed = parseJson(request.body.isEmpty() ? QByteArrayLiteral("{}") : request.body);
        if (!parsed || !parsed->is_object())
            return errors::rest(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        params = *parsed;
    } else if (request.method == "GET") {
        // Arguments from the query string reach the handler as strings, whereas a POST may carry
        // numbers or nested values. A key given twice keeps its last value.
        for (const auto &[key, value] : request.queryItems)
            params[toStd(key)] = toStd(value);
    } else {
        return errors::rest(405, QStringLiteral("PGRST117"),
                            QStringLiteral("Unsupported HTTP method: %1").arg(QString::fromLatin1(request.method)));
    }

    QStringList given;
    for (const auto &[key, value] : params.items()) {
        (void)value;
        given << toQt(key);
    }
    given.sort(); // the service names the arguments it looked for in sorted order, whatever order they came in
    const RpcRegistry::Procedure *procedure = RpcRegistry::instance().find(name);
    // The match is made on the names the caller sent, before defaults are added, so the error
    // lists exactly those. The hint with the expected signature is given only when a procedure of
    // that name exists.
    if (!procedure || !procedure->accepts(given)) {
        return errors::rest(
            404, QStringLiteral("PGRST202"),
            QStringLiteral("Could not find the function %1 in the schema cache").arg(signatureText(name, given)),
            toStd(QStringLiteral("Searched for the function public.%1 %2 or with a single unnamed json/jsonb "
                                 "parameter, but no matches were found in the schema cache.")
                      .arg(name, given.isEmpty() ? QStringLiteral("without parameters")
                                                 : QStringLiteral("with parameters ") + given.join(QStringLiteral(", ")))),
            procedure ? Json(toStd(QStringLiteral("Perhaps you meant to call the function %1")
                                       .arg(procedure->params.isEmpty()
                                                ? QStringLiteral("public.") + name
                                                : signatureText(name, procedure->paramNames()))))
                      : Json());
    }

    // Defaults go in after the match and before the handler runs. An argument sent as an explicit
    // null counts as given and is not replaced by the default.
    for (const RpcRegistry::Param &param : procedure->params)
        if (param.hasDefault && !params.contains(toStd(param.name)))
            params[toStd(param.name)] = param.defaultValue;
    HandlerContext context{m_state, m_sessions, m_outbox, request, params, claims, m_baseUrl};
    const HandlerResult result = procedure->handler(context);
    // A raw body takes precedence over a JSON one. A null result with status 200 becomes an empty
    // 204, but with another status it is still sent as JSON null.
    if (!result.rawBody.isEmpty())
        return HttpResponse::bytes(result.status, result.rawBody, result.contentType);
    if (result.body.is_null() && result.status == 200)
        return HttpResponse::empty(204);
    return HttpResponse::json(result.status, result.body, kJsonUtf8);
}

} // namespace devbackend
