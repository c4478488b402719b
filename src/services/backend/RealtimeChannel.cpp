/*
 * Keeps one realtime topic joined for as long as it is wanted. subscribe() sets m_wanted and leads
 * to sendJoin(), which sends the listeners and starts the join timer; the reply comes back through
 * handleMessage(), which stores the listener ids and moves the channel to Joined. Row changes then
 * go through deliver() to the postgresChange signal. A refusal, a time-out or a channel error sets
 * Errored and goes to scheduleRejoin(), whose timer calls sendJoin() again. Clearing m_wanted
 * stops this cycle.
 */
#include "services/backend/RealtimeChannel.h"

#include "core/Clock.h"
#include "services/backend/RealtimeClient.h"

#include <algorithm>
#include <array>

namespace {

// Waits before a channel that the server refused or dropped joins again; the last one repeats.
constexpr std::array<std::chrono::milliseconds, 4> kRejoinDelays{
    std::chrono::milliseconds(1000), std::chrono::milliseconds(2000), std::chrono::milliseconds(5000),
    std::chrono::milliseconds(10'000)};

// The protocol documentation and the server disagree on some names; read both.
const json::Json &either(const json::Json &object, const char *key, const char *alternative)
{
    // A null value under the first name also falls through to the second.
    const json::Json &value = json::at(object, key);
    return value.is_null() ? json::at(object, alternative) : value;
}

} // namespace

RealtimeChannel::RealtimeChannel(RealtimeClient *client, QString topic) : m_client(client), m_topic(std::move(topic)) {}

RealtimeChannel::~RealtimeChannel() = default;

RealtimeChannel &RealtimeChannel::onPostgresChanges(QString event, QString schema, QString table, QString filter)
{
    m_bindings.append({std::move(event), std::move(schema), std::move(table), std::move(filter), std::nullopt});
    return *this;
}

void RealtimeChannel::subscribe()
{
    m_wanted = true;
    // A fresh subscribe starts the back-off again from its shortest wait.
    m_rejoinAttempts = 0;
    if (m_client->isConnected()) {
        sendJoin();
    } else {
        setState(State::Joining);
        m_client->ensureConnected();
    }
}

void RealtimeChannel::unsubscribe()
{
    // Remembered so that a repeated unsubscribe() does not ask the client to close again.
    const bool wasWanted = m_wanted;
    m_wanted = false;
    m_joinTimer.reset();
    m_rejoinTimer.reset();
    // An Errored or Closed channel has no join to take back, so it sends no leave. m_joinRef tells
    // the server which join is meant.
    if (m_state == State::Joined || m_state == State::Joining)
        m_client->push(m_topic, QStringLiteral("phx_leave"), json::Json::object(), m_client->nextRef(), m_joinRef);
    setState(State::Closed);
    if (wasWanted)
        m_client->closeIfIdle();
}

void RealtimeChannel::sendJoin()
{
    // A join sent for another reason replaces the waiting one, so two do not follow each other.
    m_rejoinTimer.reset();
    if (!m_wanted)
        return;
    if (!m_client->isConnected()) {
        setState(State::Joining);
        m_client->ensureConnected();
        return;
    }
    json::Json changes = json::Json::array();
    for (Binding &binding : m_bindings) {
        // Ids belong to a single join; an old one must not be matched against changes of the next.
        binding.serverId.reset();
        json::Json entry = {{"event", json::str(binding.event)},
                            {"schema", json::str(binding.schema)},
                            {"table", json::str(binding.table)}};
        if (!binding.filter.isEmpty())
            entry["filter"] = json::str(binding.filter);
        changes.push_back(std::move(entry));
    }
    json::Json config = json::Json::object();
    config["broadcast"] = {{"ack", false}, {"self", false}};
    config["presence"] = {{"key", ""}};
    config["postgres_changes"] = std::move(changes);
    config["private"] = false;
    json::Json payload = json::Json::object();
    payload["config"] = std::move(config);
    // Read at each join, so a rejoin carries the token the client holds at that moment.
    payload["access_token"] = json::str(m_client->accessToken());

    // The same ref serves as the message's own and as the join's. The reply is recognised by it,
    // and later pushes on this channel repeat it.
    m_joinRef = m_client->nextRef();
    setState(State::Joining);
    m_client->push(m_topic, QStringLiteral("phx_join"), std::move(payload), m_joinRef, m_joinRef);
    // No reply within kJoinTimeout is handled like a refusal: Errored, then another try after the
    // back-off.
    m_joinTimer = Clock::instance().startTimer(kJoinTimeout, false, this, [this]() {
        setState(State::Errored);
        scheduleRejoin();
    });
}

void RealtimeChannel::handleMessage(const QString &event, const json::Json &payload, const QString &ref)
{
    if (event == QLatin1String("phx_reply")) {
        // Replies to other pushes, such as a token update, carry another ref. A reply that comes
        // after the time-out finds the state Errored and is dropped too, as a rejoin is already
        // planned.
        if (ref != m_joinRef || m_state != State::Joining)
            return;
        m_joinTimer.reset();
        if (json::textAt(payload, "status") != QLatin1String("ok")) {
            setState(State::Errored);
            scheduleRejoin();
            return;
        }
        // The reply lists the listeners in the order joined, each with the id later changes name.
        const json::Json answered = json::array(json::at(json::at(payload, "response"), "postgres_changes"));
        // Pairing is by position, so the entries must be sent in the order of m_bindings. With
        // three listeners and two answers, the third keeps no id and is matched by schema and
        // table in deliver().
        for (qsizetype i = 0; i < m_bindings.size() && i < qsizetype(answered.size()); ++i)
            m_bindings[i].serverId = json::integer(json::at(answered[size_t(i)], "id"));
        m_rejoinAttempts = 0;
        ++m_joinCount;
        m_client->joinSucceeded();
        // Set last, so a slot on stateChanged already sees the new joinCount() and the listener
        // ids are in place.
        setState(State::Joined);
    } else if (event == QLatin1String("postgres_changes")) {
        if (m_state == State::Joined)
            deliver(payload);
    } else if (event == QLatin1String("phx_error") || event == QLatin1String("phx_close")
               || (event == QLatin1String("system") && json::textAt(payload, "status") == QLatin1String("error"))) {
        // The server dropped or refused the channel (a crash, an expired token): join again while wanted.
        if (!m_wanted || m_state == State::Errored)
            return;
        m_joinTimer.reset();
        setState(State::Errored);
        scheduleRejoin();
    }
}

void RealtimeChannel::deliver(const json::Json &payload)
{
    const json::Json &data = json::at(payload, "data");
    if (!data.is_object())
        return;
    PostgresChange change;
    change.type = json::text(either(data, "type", "eventType"));
    change.schema = json::textAt(data, "schema");
    change.table = json::textAt(data, "table");
    change.commitTimestamp = json::textAt(data, "commit_timestamp");
    change.record = json::object(either(data, "record", "new"));
    change.oldRecord = json::object(either(data, "old_record", "old"));

    const json::Json ids = json::array(json::at(payload, "ids"));
    // One match is enough, and the change is signalled once however many listeners it fits. The
    // event is compared first: an "INSERT" listener with id 7 takes an INSERT whose ids are 7 and
    // 9, but refuses an UPDATE even if it names 7.
    const bool matches = std::any_of(m_bindings.cbegin(), m_bindings.cend(), [&](const Binding &binding) {
        if (binding.event != QLatin1String("*") && binding.event.compare(change.type, Qt::CaseInsensitive) != 0)
            return false;
        if (!ids.empty() && binding.serverId)
            return std::any_of(ids.begin(), ids.end(),
                               [&](const json::Json &id) { return json::integer(id) == binding.serverId; });
        // Used when the change names no ids or the listener was given none.
        return binding.schema == change.schema && binding.table == change.table;
    });
    if (matches)
        Q_EMIT postgresChange(change);
}

void RealtimeChannel::connectionLost()
{
    // Both timers belong to the lost connection: a join time-out or a rejoin firing now would
    // disturb the wait for the next one. A wanted channel shows Joining meanwhile.
    m_joinTimer.reset();
    m_rejoinTimer.reset();
    setState(m_wanted ? State::Joining : State::Closed);
}

void RealtimeChannel::sendAccessToken(const QString &token)
{
    // A channel that is not joined needs no update, because its next join takes the token from the
    // client.
    if (m_state != State::Joined)
        return;
    m_client->push(m_topic, QStringLiteral("access_token"), json::Json{{"access_token", json::str(token)}},
                   m_client->nextRef(), m_joinRef);
}

void RealtimeChannel::setState(State state)
{
    // Repeated settings, such as Joining while waiting for the connection and again when the join
    // is sent, give one signal.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void RealtimeChannel::scheduleRejoin()
{
    if (!m_wanted)
        return;
    // Attempts 0, 1, 2 and 3 wait 1, 2, 5 and 10 seconds; attempt 7 is held at index 3 and waits
    // 10 as well. A successful join sets the count back to 0.
    const auto index = std::min<size_t>(size_t(m_rejoinAttempts), kRejoinDelays.size() - 1);
    ++m_rejoinAttempts;
    m_rejoinTimer = Clock::instance().startTimer(kRejoinDelays[index], false, this, [this]() { sendJoin(); });
}
