/*
 * Serves Phoenix-style channels over websockets and passes row changes on to the channels that
 * asked for them. An adopted socket gets a connection record; its messages join, leave or
 * re-authorise channels, and a join stores the subscriptions and token claims that publishing
 * later tests each change against. A flood feeds the same publishing path from a timer. A
 * connection record lives until its socket reports the disconnect.
 */
#include "services/Realtime.h"

#include "model/Sessions.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace devbackend {

namespace {

constexpr char kPhoenixTopic[] = "phoenix";
constexpr char kTopicPrefix[] = "realtime:";

// "realtime:rooms" gives "rooms"; a topic without the prefix comes back whole.
QString channelName(const QString &topic)
{
    return topic.startsWith(QLatin1String(kTopicPrefix)) ? topic.mid(int(strlen(kTopicPrefix))) : topic;
}

} // namespace

Realtime::Realtime(State &state, Sessions &sessions, QObject *parent)
    : QObject(parent), m_state(state), m_sessions(sessions)
{
}

Realtime::~Realtime()
{
    for (auto &connection : m_connections) {
        // Without this, deleting a socket could emit disconnected and have forget() erase from the
        // list this loop is walking.
        connection->socket->disconnect(this);
        delete connection->socket;
    }
}

void Realtime::adopt(std::unique_ptr<QWebSocket> owned)
{
    QWebSocket *socket = owned.release();
    // From here the socket is owned through its Qt parent, while the connection record only points
    // to it.
    socket->setParent(this);
    const QUrlQuery query(socket->requestUrl());
    // The header counts only when the query has no apikey item at all.
    const QString apikey = query.hasQueryItem(QStringLiteral("apikey"))
                               ? query.queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded)
                               : QString::fromUtf8(socket->request().rawHeader("apikey"));
    // A refused socket never enters m_connections and has no handlers attached, so it must
    // schedule its own deletion here.
    if (apikey != m_state.anonKey()) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Invalid API key"));
        socket->deleteLater();
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    // This decides only the form of outgoing frames; onMessage() takes arrays and objects from
    // either kind of client.
    connection->arrays = query.queryItemValue(QStringLiteral("vsn")) == QLatin1String("2.0.0");
    // The record sits on the heap behind a unique_ptr, so this pointer stays good when the list
    // grows or shifts. It ends when forget() erases the entry.
    Connection *raw = connection.get();
    m_connections.push_back(std::move(connection));
    connect(socket, &QWebSocket::textMessageReceived, this, [this, raw](const QString &text) {
        // Client JSON of an unexpected shape can throw, and an exception must not escape into Qt's
        // event loop. Only the one message is lost; the connection stays open.
        try {
            onMessage(raw, text);
        } catch (const std::exception &e) {
            qWarning("devbackend: realtime message dropped: %s", e.what());
        }
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { forget(socket); });
}

// Runs from the socket's own disconnected signal, hence deleteLater() instead of a direct delete.
// Erasing the entry also drops the connection's channels and subscriptions.
void Realtime::forget(QWebSocket *socket)
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if ((*it)->socket == socket) {
            m_connections.erase(it);
            break;
        }
    }
    socket->deleteLater();
}

// Starting a flood replaces the one under way, so a count of zero, or no matching rows, simply
// stops it.
void Realtime::flood(std::vector<State::RowChange> changes, qint64 count, std::chrono::milliseconds spread)
{
    if (!m_flood.timer) {
        m_flood.timer = new QTimer(this);
        m_flood.timer->setInterval(10);
        connect(m_flood.timer, &QTimer::timeout, this, &Realtime::floodStep);
    }
    m_flood.timer->stop();
    m_flood.changes = std::move(changes);
    // Forcing the count to 0 when there are no changes keeps floodStep() from taking a remainder
    // by zero.
    m_flood.count = m_flood.changes.empty() ? 0 : std::max<qint64>(0, count);
    m_flood.left = m_flood.count;
    // At least 1 ms, since floodStep() divides by it.
    m_flood.spread = std::max(spread, std::chrono::milliseconds(1));
    m_flood.started.start();
    if (m_flood.left > 0)
        m_flood.timer->start();
}

void Realtime::floodStep()
{
    // As many as are due by now, so a slow turn catches up rather than stretching the flood.
    const double share = std::min(1.0, double(m_flood.started.elapsed()) / double(m_flood.spread.count()));
    // Total due so far minus what has gone out. With 1000 events over 2000 ms, 500 ms in makes the
    // share 0.25 and 250 due; if 240 were sent, this turn sends 10. Once the spread has passed the
    // share is 1.0, so the rest goes at once.
    const qint64 due = qint64(double(m_flood.count) * share) - (m_flood.count - m_flood.left);
    for (qint64 i = 0; i < due && m_flood.left > 0; ++i) {
        const qint64 sent = m_flood.count - m_flood.left;
        // Cycles through the changes: with three of them, the events use 0, 1, 2, 0 and so on.
        publish(m_flood.changes[size_t(sent % qint64(m_flood.changes.size()))]);
        --m_flood.left;
    }
    if (m_flood.left == 0)
        m_flood.timer->stop();
}

int Realtime::dropAll(bool abort)
{
    const int count = int(m_connections.size());
    // The sockets are copied first because closing one can emit disconnected at once, and forget()
    // then erases from m_connections. The count is taken beforehand for the same reason.
    std::vector<QWebSocket *> sockets;
    for (auto &connection : m_connections)
        sockets.push_back(connection->socket);
    for (QWebSocket *socket : sockets) {
        if (abort)
            socket->abort();
        else
            socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("devbackend drop"));
    }
    return count;
}

void Realtime::send(Connection *connection, const QString &topic, const QString &event, const Json &payload,
                    const Json &ref, const Json &joinRef)
{
    // The array form is positional: join_ref, ref, topic, event, payload. The object form has no
    // join_ref, so the value passed in is dropped there.
    Json message;
    if (connection->arrays)
        message = Json::array({joinRef, ref, toStd(topic), toStd(event), payload});
    else
        message = Json{{"event", toStd(event)}, {"payload", payload}, {"ref", ref}, {"topic", toStd(topic)}};
    connection->socket->sendTextMessage(QString::fromUtf8(dumpJson(message)));
}

void Realtime::reply(Connection *connection, const QString &topic, const Json &ref, const Json &joinRef,
                     const QString &status, const Json &response)
{
    send(connection, topic, QStringLiteral("phx_reply"), Json{{"response", response}, {"status", toStd(status)}}, ref,
         joinRef);
}

// Fills claims only on success and reason only on failure, so a caller may read just the one that
// fits the result.
bool Realtime::checkToken(const QString &token, Json *claims, QString *reason) const
{
    const Jwt::Check check = m_sessions.verify(token);
    switch (check.failure) {
    case Jwt::Failure::None:
        *claims = check.claims;
        return true;
    case Jwt::Failure::Expired:
        *reason = QStringLiteral("Token has expired %1 seconds ago").arg(check.expiredSecondsAgo);
        return false;
    case Jwt::Failure::BadSignature:
        *reason = QStringLiteral("Invalid token: signature is invalid");
        return false;
    case Jwt::Failure::Malformed:
        break;
    }
    *reason = QStringLiteral("Invalid token: the token is malformed");
    return false;
}

void Realtime::onMessage(Connection *connection, const QString &text)
{
    const auto parsed = parseJson(text.toUtf8());
    if (!parsed)
        return; // the real service drops frames it cannot decode
    Json joinRef, ref, payload;
    QString topic, event;
    // An array must have exactly five elements; any other length falls through and is dropped
    // without a reply.
    if (parsed->is_array() && parsed->size() == 5) {
        joinRef = (*parsed)[0];
        ref = (*parsed)[1];
        topic = textOf((*parsed)[2]);
        event = textOf((*parsed)[3]);
        payload = (*parsed)[4];
    } else if (parsed->is_object()) {
        joinRef = parsed->value("join_ref", Json());
        ref = parsed->value("ref", Json());
        topic = textAt(*parsed, "topic");
        event = textAt(*parsed, "event");
        payload = parsed->value("payload", Json::object());
    } else {
        return;
    }

    // Heartbeats belong to no joined channel, so they are answered before the channel lookup,
    // which would reject them as an unmatched topic.
    if (topic == QLatin1String(kPhoenixTopic) && event == QLatin1String("heartbeat")) {
        reply(connection, topic, ref, nullptr, QStringLiteral("ok"), Json::object());
        return;
    }
    if (event == QLatin1String("phx_join")) {
        // A join without a join_ref uses its own ref in that role: ref "1" alone makes "1" the
        // channel's join reference.
        join(connection, topic, joinRef.is_null() ? ref : joinRef, ref, payload);
        return;
    }
    const auto channel = connection->channels.find(topic);
    // Everything below works on a joined channel, so leaving or renewing a token on an unknown
    // topic gets an error reply.
    if (channel == connection->channels.end()) {
        reply(connection, topic, ref, joinRef, QStringLiteral("error"), Json{{"reason", "unmatched topic"}});
        return;
    }
    if (event == QLatin1String("phx_leave")) {
        // Copied out before the erase, which invalidates the iterator. The close message still
        // needs it.
        const Json channelJoinRef = toStd(channel->joinRef);
        connection->channels.erase(channel);
        reply(connection, topic, ref, channelJoinRef, QStringLiteral("ok"), Json::object());
        send(connection, topic, QStringLiteral("phx_close"), Json::object(), channelJoinRef, channelJoinRef);
        return;
    }
    if (event == QLatin1String("access_token")) {
        Json claims;
        QString reason;
        if (checkToken(textAt(payload, "access_token"), &claims, &reason)) {
            // The subscriptions stay as they were; mayRead() judges the next change by the new
            // claims.
            channel->claims = claims;
            return; // no reply: the service takes the new token silently
        }
        // A bad token ends this channel only: the reason goes out first, then the close. Other
        // channels on the same connection carry on.
        const Json channelJoinRef = toStd(channel->joinRef);
        send(connection, topic, QStringLiteral("system"),
             Json{{"channel", toStd(channelName(topic))}, {"extension", "system"}, {"message", toStd(reason)},
                  {"status", "error"}},
             nullptr, channelJoinRef);
        connection->channels.erase(channel);
        send(connection, topic, QStringLiteral("phx_close"), Json::object(), channelJoinRef, channelJoinRef);
        return;
    }
    // Broadcast and presence messages of the client are accepted without an echo.
}

// Checks the topic and token before anything is stored, so a refused join leaves no channel
// behind. An accepted one answers "ok" first, and the outcome of its table subscriptions follows
// as a separate system message.
void Realtime::join(Connection *connection, const QString &topic, const Json &joinRef, const Json &ref,
                    const Json &payload)
{
    if (!topic.startsWith(QLatin1String(kTopicPrefix))) {
        reply(connection, topic, ref, joinRef, QStringLiteral("error"), Json{{"reason", "unmatched topic"}});
        return;
    }
    // A client may send anything as the payload; only objects are read.
    const Json &settings = payload.is_object() ? payload : Json::object();
    // Without a token the channel joins under the anonymous key's claims.
    const QString token = textAt(settings, "access_token").isEmpty() ? m_state.anonKey()
                                                                    : textAt(settings, "access_token");
    Channel channel;
    QString reason;
    if (!checkToken(token, &channel.claims, &reason)) {
        reply(connection, topic, ref, joinRef, QStringLiteral("error"), Json{{"reason", toStd(reason)}});
        return;
    }
    // Kept as text, so later messages carry the reference as a string even if the client sent a
    // number; the join's own reply echoes it as received.
    channel.joinRef = textOf(joinRef);

    Json replies = Json::array();
    QStringList unknownTables;
    const Json config = settings.contains("config") && settings["config"].is_object() ? settings["config"] : Json::object();
    const Json changes = config.contains("postgres_changes") && config["postgres_changes"].is_array()
                             ? config["postgres_changes"] : Json::array();
    for (const Json &wanted : changes) {
        Subscription s;
        // The upper bound is exclusive, so ids have eight digits. The reply tells the client each
        // id, and publish() names the matching ids with every change.
        s.id = QRandomGenerator::global()->bounded(10000000, 99999999);
        s.event = textAt(wanted, "event");
        s.schema = textAt(wanted, "schema").isEmpty() ? QStringLiteral("public") : textAt(wanted, "schema");
        s.table = textAt(wanted, "table");
        s.filter = textAt(wanted, "filter");
        if (!s.filter.isEmpty()) {
            // "id=in.(a,b)" gives column "id", operator "in" and values "a" and "b". For
            // "name=eq.x.y" the value is everything after the first dot, "x.y".
            const qsizetype eq = s.filter.indexOf(QLatin1Char('='));
            const QString rest = s.filter.mid(eq + 1);
            s.filterColumn = s.filter.left(eq);
            s.filterOp = rest.section(QLatin1Char('.'), 0, 0);
            QString value = rest.section(QLatin1Char('.'), 1);
            if (s.filterOp == QLatin1String("in") && value.startsWith(QLatin1Char('(')) && value.endsWith(QLatin1Char(')')))
                s.filterValues = value.mid(1, value.size() - 2).split(QLatin1Char(','));
            else
                s.filterValues = {value};
        }
        // An unknown table does not refuse the join; it is collected for the system message sent
        // after the "ok" reply.
        if (!m_state.table(s.table) || s.schema != QLatin1String("public"))
            unknownTables << QStringLiteral("[event: %1, schema: %2, table: %3, filters: [%4]]")
                                 .arg(s.event, s.schema, s.table, s.filter);
        Json echoed = {{"id", s.id}, {"event", toStd(s.event)}, {"schema", toStd(s.schema)}, {"table", toStd(s.table)}};
        if (!s.filter.isEmpty())
            echoed["filter"] = toStd(s.filter);
        replies.push_back(echoed);
        channel.subscriptions.push_back(s);
    }
    const bool wantsChanges = !channel.subscriptions.empty();
    connection->channels.insert(topic, channel);
    reply(connection, topic, ref, joinRef, QStringLiteral("ok"), Json{{"postgres_changes", replies}});
    if (m_dropAfterJoin) {
        // Once the answer is on its way: the client sees the join succeed, then the connection go.
        connection->socket->flush();
        // Aborting on a later event loop turn lets the message handler return before forget()
        // destroys the connection it is working on. With the socket as context, the call lapses if
        // the socket is deleted first.
        QTimer::singleShot(0, connection->socket, &QWebSocket::abort);
        return;
    }
    // A join that asked for no table changes gets the reply alone.
    if (!wantsChanges)
        return;
    if (unknownTables.isEmpty()) {
        send(connection, topic, QStringLiteral("system"),
             Json{{"channel", toStd(channelName(topic))}, {"extension", "postgres_changes"},
                  {"message", "Subscribed to PostgreSQL"}, {"status", "ok"}},
             nullptr, joinRef);
    } else {
        // One unknown table turns the whole report into an error, though the channel stays joined
        // and keeps its subscriptions.
        send(connection, topic, QStringLiteral("system"),
             Json{{"channel", toStd(channelName(topic))}, {"extension", "postgres_changes"},
                  {"message", toStd(QStringLiteral("Unable to subscribe to changes with given parameters. Please "
                                                   "check Realtime is enabled for the given connect parameters: ")
                                    + unknownTables.join(QStringLiteral(", ")))},
                  {"status", "error"}},
             nullptr, joinRef);
    }
}

bool Realtime::filterMatches(const Subscription &s, const Json &record)
{
    // A subscription without a filter takes every row.
    if (s.filterColumn.isEmpty())
        return true;
    const QString value = textOf(record.value(toStd(s.filterColumn), Json()));
    // "eq" stores its value as a list of one, so the same lookup serves both operators.
    if (s.filterOp == QLatin1String("eq") || s.filterOp == QLatin1String("in"))
        return s.filterValues.contains(value);
    if (s.filterOp == QLatin1String("neq"))
        return !s.filterValues.contains(value);
    bool okA = false, okB = false;
    const double a = value.toDouble(&okA), b = s.filterValues.value(0).toDouble(&okB);
    // Compares as numbers only when both sides parse, so 9 sorts below 10; as text "10" would come
    // before "9". An operator not handled below matches nothing.
    const int c = okA && okB ? (a < b ? -1 : (a > b ? 1 : 0)) : QString::compare(value, s.filterValues.value(0));
    if (s.filterOp == QLatin1String("lt"))
        return c < 0;
    if (s.filterOp == QLatin1String("lte"))
        return c <= 0;
    if (s.filterOp == QLatin1String("gt"))
        return c > 0;
    if (s.filterOp == QLatin1String("gte"))
        return c >= 0;
    return false;
}

// A table without an owner column is open to any channel here, which relies on publish() having
// already turned away private tables of that kind. With an owner column, the claims must be a
// signed-in user's and the row's owner must equal their "sub".
bool Realtime::mayRead(const Channel &channel, const QString &tableName, const Json &record) const
{
    // The cast is there because the lookup is called on a const reference; the table is only read.
    const Json *table = const_cast<State &>(m_state).table(tableName);
    if (!table)
        return false;
    const QString owner = State::ownerColumn(*table);
    if (owner.isEmpty())
        return true;
    return textAt(channel.claims, "role") == QLatin1String("authenticated")
           && textOf(record.value(toStd(owner), Json())) == textAt(channel.claims, "sub");
}

void Realtime::publish(const State::RowChange &change)
{
    Json *table = m_state.table(change.table);
    if (!table)
        return;
    // A private table without an owner is nobody's to watch; one with an owner tells only the owner.
    if (State::isPrivate(*table) && State::ownerColumn(*table).isEmpty())
        return;
    Json columns = Json::array();
    for (const auto &[name, declaration] : (*table)["columns"].items())
        columns.push_back(Json{{"name", name}, {"type", toStd(State::columnType(declaration))}});
    Json data = {{"columns", columns},
                 {"commit_timestamp", toStd(m_state.nowIso())},
                 {"errors", nullptr}};
    // An INSERT carries just "record", a DELETE just "old_record", and an UPDATE both.
    const bool deleted = change.type == QLatin1String("DELETE");
    if (change.type != QLatin1String("INSERT"))
        data["old_record"] = change.oldRecord;
    if (!deleted)
        data["record"] = change.record;
    // A DELETE carries only the primary key; the emulator still knows the whole row, and lets only those who
    // could read it (and whose filter it meets) hear of it. The hosted service may tell more subscribers, never
    // fewer, so an app that works here works there.
    const Json &ruled = deleted ? change.removed : change.record;
    data["schema"] = "public";
    data["table"] = toStd(change.table);
    data["type"] = toStd(change.type);

    for (auto &connection : m_connections) {
        for (auto it = connection->channels.cbegin(); it != connection->channels.cend(); ++it) {
            const Channel &channel = it.value();
            // A channel gets one message per change however many of its subscriptions match: one
            // on "*" and one on "UPDATE" for the same table put two ids in a single message.
            Json ids = Json::array();
            for (const Subscription &s : channel.subscriptions)
                if (s.table == change.table && (s.event == QLatin1String("*") || s.event == change.type)
                    && filterMatches(s, ruled))
                    ids.push_back(s.id);
            // Reading rights are checked per channel, so two channels on one connection with
            // different tokens can differ in what they receive.
            if (ids.empty() || !mayRead(channel, change.table, ruled))
                continue;
            send(connection.get(), it.key(), QStringLiteral("postgres_changes"), Json{{"data", data}, {"ids", ids}},
                 nullptr, toStd(channel.joinRef));
        }
    }
}

} // namespace devbackend
