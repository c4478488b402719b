/*
 * Serves the control surface that steers the dev backend while it runs: it edits stored rows,
 * drops or floods realtime connections, sets delays and faults, changes auth settings and resets
 * the state. A request passes the secret check, then the method check, then body parsing, and only
 * then is matched to a route. Built-in routes come first and the control registry is asked last.
 * Delays and faults are only recorded in the shared knobs here; faultResponse turns a fault's kind
 * and status into the reply a client would see. Results go back as JSON that shows the state after
 * the change.
 */
#include "services/DevControl.h"

#include "model/Sessions.h"
#include "model/State.h"
#include "server/DevKnobs.h"
#include "services/ControlRegistry.h"
#include "services/Outbox.h"
#include "services/Realtime.h"

#include <QCryptographicHash>

namespace devbackend {

namespace {

constexpr char kSecretHeader[] = "x-devbackend-secret";

HttpResponse problem(int status, const QString &message)
{
    return HttpResponse::json(status, Json{{"message", toStd(message)}});
}

// An integer field, or the fallback when it is missing or of another type (a control call never throws).
int intAt(const Json &body, const char *key, int fallback)
{
    // The contains test must come first, because operator[] on a const Json has no defined result
    // for a missing key.
    return body.contains(key) && body[key].is_number_integer() ? body[key].get<int>() : fallback;
}

bool sameSecret(const QByteArray &given, const QByteArray &secret)
{
    // Hash both so the comparison takes the same time whatever the lengths.
    return QCryptographicHash::hash(given, QCryptographicHash::Sha256)
           == QCryptographicHash::hash(secret, QCryptographicHash::Sha256);
}

} // namespace

// A status of 0 or less means "use the kind's own default": 502 for html, 200 for the kinds that
// spoil a successful reply, 500 for the last case. So "html" with 0 answers 502, and with 503 it
// answers 503 with the same page text.
HttpResponse DevControl::faultResponse(const QString &kind, int status)
{
    if (kind == QLatin1String("html"))
        return HttpResponse::bytes(status > 0 ? status : 502,
                                   "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1>"
                                   "</body></html>",
                                   "text/html");
    // The body stops inside a string, so a JSON parser fails on it even though the status and
    // content type look right.
    if (kind == QLatin1String("malformed_json"))
        return HttpResponse::bytes(status > 0 ? status : 200, "{\"success\": true, \"data\": {\"truncated", "application/json");
    if (kind == QLatin1String("empty"))
        return HttpResponse::bytes(status > 0 ? status : 200, QByteArray(), "application/json");
    if (kind == QLatin1String("wrong_content_type"))
        return HttpResponse::bytes(status > 0 ? status : 200, "ok", "text/plain");
    // Only the flag is set; status and body keep their defaults.
    if (kind == QLatin1String("reset")) {
        HttpResponse r;
        r.resetConnection = true;
        return r;
    }
    if (kind == QLatin1String("endless")) {
        // It starts as an MP3 does (an ID3 tag), so only its length gives it away.
        QByteArray chunk(64 * 1024, '\0');
        // The explicit length 10 is needed because the literal holds zero bytes: without it the
        // QByteArray would end after 4 bytes and the chunk would shrink from 65536 to 65530.
        chunk.replace(0, 10, QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10));
        HttpResponse r = HttpResponse::bytes(status > 0 ? status : 200, chunk, "audio/mpeg");
        r.endless = true;
        return r;
    }
    // Reached by "status", which has no branch of its own, and by any kind not matched above.
    return HttpResponse::json(status > 0 ? status : 500, Json{{"message", "devbackend fault"}});
}

HttpResponse DevControl::handle(const HttpRequest &request, const QString &route)
{
    // Checked before the route is looked at, so a caller without the secret gets 401 even for a
    // control that does not exist.
    if (!sameSecret(request.header(kSecretHeader), m_state.jwtSecret()))
        return problem(401, QStringLiteral("the devbackend control surface needs the header x-devbackend-secret"));
    // The one control read with GET; it has to stand before the POST check below, which answers
    // 404 to other methods.
    if (route == QLatin1String("/outbox") && request.method == "GET")
        return HttpResponse::json(200, m_outbox.toJson());
    if (request.method != "POST")
        return problem(404, QStringLiteral("no such control"));

    // An empty body counts as {}, so controls without parameters, such as /reset, can be posted
    // bare.
    const auto parsed = parseJson(request.body.isEmpty() ? QByteArrayLiteral("{}") : request.body);
    if (!parsed || !parsed->is_object())
        return problem(400, QStringLiteral("the body must be a JSON object"));
    const Json &body = *parsed;

    // The path starts with a slash, so section 0 is empty: "/tables/users/update" splits into "",
    // "tables", "users", "update", and section 2 is the table name.
    if (route.startsWith(QLatin1String("/tables/")) && route.endsWith(QLatin1String("/update")))
        return updateRows(route.section(QLatin1Char('/'), 2, 2), body);
    if (route.startsWith(QLatin1String("/tables/")) && route.endsWith(QLatin1String("/delete")))
        return deleteRows(route.section(QLatin1Char('/'), 2, 2), body);
    // Any mode but "close", a missing one included, passes true to dropAll.
    if (route == QLatin1String("/realtime/drop"))
        return HttpResponse::json(200, Json{{"dropped", m_realtime.dropAll(textAt(body, "mode") != QLatin1String("close"))}});
    if (route == QLatin1String("/realtime/drop-after-join")) {
        const bool drop = body.value("on", true) == Json(true);
        m_realtime.setDropAfterJoin(drop);
        return HttpResponse::json(200, Json{{"drop_after_join", drop}});
    }
    if (route == QLatin1String("/realtime/flood"))
        return flood(body);
    if (route == QLatin1String("/delay"))
        return delay(body);
    if (route == QLatin1String("/fault"))
        return fault(body);
    if (route == QLatin1String("/config"))
        return config(body);
    if (route == QLatin1String("/oauth"))
        return oauth(body);
    // Clears more than the tables: the clock offset, the delays and faults, the outbox and the
    // realtime settings go back too, so nothing set by an earlier control call carries over.
    if (route == QLatin1String("/reset")) {
        m_state.resetToSeed();
        m_state.setTimeOffset(0);
        m_knobs.clear();
        m_outbox.clear();
        m_realtime.setDropAfterJoin(false);
        m_realtime.flood({}, 0, std::chrono::milliseconds(0));
        return HttpResponse::json(200, Json{{"reset", true}});
    }
    // mid(1) drops the leading slash, so "/release-gate" looks up "release-gate". A control
    // registered under the name of a built-in POST route, such as "delay", is never reached,
    // because that route has already returned.
    if (const ControlRegistry::Handler *control = ControlRegistry::instance().find(route.mid(1))) {
        HandlerContext context{m_state, m_sessions, m_outbox, request, body, Json::object(), QString()};
        const HandlerResult result = (*control)(context);
        return HttpResponse::json(result.status, result.body);
    }
    return problem(404, QStringLiteral("no such control"));
}

// Builds one UPDATE change for each matching row and hands the list to the realtime service; the
// table itself is not modified. An empty or missing match selects every row.
HttpResponse DevControl::flood(const Json &body)
{
    const QString table = textAt(body, "table");
    const Json *rows = m_state.table(table);
    if (!rows)
        return problem(404, QStringLiteral("no table %1").arg(table));
    const Json match = body.value("match", Json::object());
    if (!match.is_object())
        return problem(400, QStringLiteral("give \"match\" as an object"));
    const std::string key = toStd(State::primaryKey(*rows));
    std::vector<State::RowChange> changes;
    for (const Json &row : (*rows)["rows"]) {
        bool matches = true;
        // Values are compared in their text form, and a column the row lacks is compared as null.
        for (const auto &[column, value] : match.items())
            matches = matches && textOf(row.value(column, Json())) == textOf(value);
        if (matches)
            changes.push_back({table, QStringLiteral("UPDATE"), row, Json{{key, row.value(key, Json())}}, Json()});
    }
    const qint64 count = body.contains("count") && body["count"].is_number_integer() ? body["count"].get<qint64>() : 0;
    const int seconds = intAt(body, "seconds", 30);
    // Taken before the move below, after which the size of changes can't be relied on.
    const qsizetype matched = qsizetype(changes.size());
    // The duration is raised to at least one second, so 0 or a negative number of seconds never
    // reaches the realtime service.
    m_realtime.flood(std::move(changes), count, std::chrono::seconds(std::max(1, seconds)));
    return HttpResponse::json(200, Json{{"rows", matched}, {"count", m_realtime.floodLeft()}, {"seconds", seconds}});
}

// Refuses an empty match, since the predicate below would then accept every row and empty the
// table. The reply lists the old record of each deleted row.
HttpResponse DevControl::deleteRows(const QString &table, const Json &body)
{
    if (!m_state.table(table))
        return problem(404, QStringLiteral("no table %1").arg(table));
    const Json match = body.value("match", Json::object());
    if (!match.is_object() || match.empty())
        return problem(400, QStringLiteral("give a non-empty \"match\" object"));
    const auto changes = m_state.remove(table, [&](const Json &row) {
        for (const auto &[column, value] : match.items())
            if (textOf(row.value(column, Json())) != textOf(value))
                return false;
        return true;
    });
    Json keys = Json::array();
    for (const auto &change : changes)
        keys.push_back(change.oldRecord);
    return HttpResponse::json(200, Json{{"deleted", keys}});
}

// Unlike deleteRows, this accepts an empty or missing match, which updates every row; only "set"
// must be non-empty. The reply holds the rows as they are after the update.
HttpResponse DevControl::updateRows(const QString &table, const Json &body)
{
    if (!m_state.table(table))
        return problem(404, QStringLiteral("no table %1").arg(table));
    const Json match = body.value("match", Json::object());
    const Json set = body.value("set", Json::object());
    if (!match.is_object() || !set.is_object() || set.empty())
        return problem(400, QStringLiteral("give \"match\" and a non-empty \"set\" object"));
    const auto changes = m_state.update(
        table,
        [&](const Json &row) {
            for (const auto &[column, value] : match.items())
                if (textOf(row.value(column, Json())) != textOf(value))
                    return false;
            return true;
        },
        set);
    Json rows = Json::array();
    for (const auto &change : changes)
        rows.push_back(change.record);
    return HttpResponse::json(200, Json{{"updated", rows}});
}

// Both delay and fault answer with this full list, so the caller sees every active entry and not
// just the one it changed.
Json DevControl::knobsJson() const
{
    Json delays = Json::array(), faults = Json::array();
    for (const auto &d : m_knobs.delays)
        delays.push_back(Json{{"path", toStd(d.pathPrefix)}, {"ms", d.ms}, {"action", toStd(d.action)}});
    for (const auto &f : m_knobs.faults)
        faults.push_back(Json{{"path", toStd(f.pathPrefix)}, {"kind", toStd(f.kind)}, {"status", f.status},
                              {"remaining", f.remaining}});
    return Json{{"delays", delays}, {"faults", faults}};
}

HttpResponse DevControl::delay(const Json &body)
{
    const QString path = textAt(body, "path");
    if (path.isEmpty())
        return problem(400, QStringLiteral("give \"path\", a path prefix such as /rest/v1/rpc/get_app_release_gate"));
    const QString action = textAt(body, "action");
    // Removing first keeps one delay per pair of path and action. Posting 500 ms and then 800 ms
    // leaves only the 800, and a missing, zero or negative "ms" just removes the entry.
    m_knobs.delays.removeIf([&](const DevKnobs::Delay &d) { return d.pathPrefix == path && d.action == action; });
    const int ms = intAt(body, "ms", 0);
    if (ms > 0)
        m_knobs.delays.append({path, ms, action});
    return HttpResponse::json(200, knobsJson());
}

// Keeps one fault per path, whatever its kind: a new one replaces the old, and "none" only removes
// it. A missing status is stored as 0, which faultResponse reads as the kind's default.
HttpResponse DevControl::fault(const Json &body)
{
    const QString path = textAt(body, "path");
    const QString kind = textAt(body, "kind");
    static const QStringList kinds = {QStringLiteral("status"), QStringLiteral("html"), QStringLiteral("malformed_json"),
                                      QStringLiteral("empty"), QStringLiteral("wrong_content_type"),
                                      QStringLiteral("reset"), QStringLiteral("endless"), QStringLiteral("none")};
    if (path.isEmpty() || !kinds.contains(kind))
        return problem(400, QStringLiteral("give \"path\" and \"kind\" (%1)").arg(kinds.join(QStringLiteral(", "))));
    m_knobs.faults.removeIf([&](const DevKnobs::Fault &f) { return f.pathPrefix == path; });
    if (kind != QLatin1String("none"))
        m_knobs.faults.append({path, kind, intAt(body, "status", 0), intAt(body, "count", -1)});
    return HttpResponse::json(200, knobsJson());
}

// Fields that are missing or not integers are skipped without an error, so posting {} returns the
// current values. The 3600 and 0 in the reply are shown when a setting was never stored.
HttpResponse DevControl::config(const Json &body)
{
    for (const char *key : {"access_token_lifetime", "refresh_token_reuse_interval"})
        if (body.contains(key) && body[key].is_number_integer())
            m_state.setAuthSetting(key, body[key]);
    if (body.contains("time_offset_seconds") && body["time_offset_seconds"].is_number_integer())
        m_state.setTimeOffset(body["time_offset_seconds"].get<qint64>());
    m_state.save();
    return HttpResponse::json(200, Json{{"access_token_lifetime", m_state.authSetting("access_token_lifetime", 3600)},
                                        {"refresh_token_reuse_interval", m_state.authSetting("refresh_token_reuse_interval", 0)},
                                        {"time_offset_seconds", m_state.timeOffset()}});
}

HttpResponse DevControl::oauth(const Json &body)
{
    const QString provider = textAt(body, "provider");
    if (provider.isEmpty())
        return problem(400, QStringLiteral("give \"provider\""));
    // The whole object is read, changed for one provider and written back, so refusals set for
    // other providers stay. A missing or null "error_description" lifts the refusal; any other
    // value is stored as given.
    Json refusals = m_state.authSetting("oauth_refusals", Json::object());
    if (body.value("error_description", Json()).is_null())
        refusals.erase(toStd(provider));
    else
        refusals[toStd(provider)] = body["error_description"];
    m_state.setAuthSetting("oauth_refusals", refusals);
    m_state.save();
    return HttpResponse::json(200, Json{{"oauth_refusals", refusals}});
}

} // namespace devbackend
