// The realtime client against a scripted websocket server, for the protocol steps the devbackend always gets
// right: the join's shape, heartbeats that go unanswered, channel errors, token updates and routing by id.
#include "PositiveWait.h"
#include "ScriptedWebSocket.h"
#include "ScriptedWebSocketServer.h"
#include "core/Clock.h"
#include "core/JsonReaders.h"
#include "services/backend/RealtimeChannel.h"
#include "services/backend/RealtimeClient.h"

#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using State = RealtimeChannel::State;

namespace {

const QString kTopic = u"realtime:ai-usage"_s;

} // namespace

class TestRealtimeClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void joinCarriesTheListenersAndTheToken();
    void changesAreRoutedByTheirIds_data();
    void changesAreRoutedByTheirIds();
    void renewedTokenReachesJoinedChannels();
    void unansweredHeartbeatReconnects();
    void refusedOrCrashedChannelJoinsAgainWithBackOff();
    void unsubscribeLeavesAndStaysAway();
    void clientGoneWhileReconnectIsPending();
    void serverThatAcceptsAndDropsIsDialledLessOften();
    void serverThatDropsAfterEachJoinIsDialledLessOften();
    void burstOfChangesIsDeliveredWhole();

private:
    /// The next message the server got, waiting for it.
    json::Json next();
    void reply(const json::Json &to, const json::Json &response, const char *status = "ok");
    void send(const QString &event, const json::Json &payload, const QString &topic = kTopic);
    /// Subscribes the channel to UPDATEs of ai_usage_accounts and answers the join with subscription id 77.
    void joinChannel();

    ManualClock m_clock;
    std::unique_ptr<ScriptedWebSocketServer> m_server;
    QList<QPointer<ScriptedWebSocket>> m_sockets;
    QList<json::Json> m_received;
    QList<QUrl> m_requestUrls;
    std::unique_ptr<RealtimeClient> m_client;
    RealtimeChannel *m_channel = nullptr;
    QList<PostgresChange> m_changes;
    bool m_dropEachConnection = false;
    bool m_dropAfterJoin = false;
};

void TestRealtimeClient::init()
{
    Clock::setInstance(&m_clock);
    m_server = std::make_unique<ScriptedWebSocketServer>();
    QVERIFY(m_server->listen());
    m_sockets.clear();
    m_received.clear();
    m_requestUrls.clear();
    m_changes.clear();
    m_dropEachConnection = false;
    m_dropAfterJoin = false;
    connect(m_server.get(), &ScriptedWebSocketServer::newConnection, this, [this]() {
        while (ScriptedWebSocket *socket = m_server->nextPendingConnection()) {
            m_sockets << socket;
            m_requestUrls << socket->requestUrl();
            if (m_dropEachConnection) {
                // Accepted: the client is connected and sends its join, and the server closes there.
                connect(socket, &ScriptedWebSocket::textMessageReceived, socket, [socket]() { socket->close(); });
                continue;
            }
            if (m_dropAfterJoin) {
                // The join is answered ok, as a working server would, and the connection ends right after.
                connect(socket, &ScriptedWebSocket::textMessageReceived, socket, [socket](const QString &text) {
                    const json::Json join = json::parse(text.toUtf8()).value_or(json::Json());
                    const json::Json answer = {{"event", "phx_reply"},
                                               {"payload", {{"response", {{"postgres_changes", json::Json::array()}}},
                                                            {"status", "ok"}}},
                                               {"ref", json::at(join, "ref")},
                                               {"topic", json::at(join, "topic")}};
                    socket->sendTextMessage(QString::fromUtf8(json::dump(answer)));
                    socket->close();
                });
                continue;
            }
            connect(socket, &ScriptedWebSocket::textMessageReceived, this, [this](const QString &text) {
                m_received << json::parse(text.toUtf8()).value_or(json::Json(json::str(text)));
            });
        }
    });
    const QUrl url(u"ws://127.0.0.1:%1/realtime/v1/websocket?apikey=anon-key&vsn=1.0.0"_s.arg(m_server->serverPort()));
    m_client = std::make_unique<RealtimeClient>(url, u"token-1"_s);
    m_channel = m_client->channel(u"ai-usage"_s);
    connect(m_channel, &RealtimeChannel::postgresChange, this, [this](const PostgresChange &c) { m_changes << c; });
}

void TestRealtimeClient::cleanup()
{
    m_client.reset();
    m_server.reset();
    Clock::setInstance(nullptr);
}

json::Json TestRealtimeClient::next()
{
    if (m_received.isEmpty())
        QTest::qWaitFor([this]() { return !m_received.isEmpty(); }, 5000);
    return m_received.isEmpty() ? json::Json() : m_received.takeFirst();
}

void TestRealtimeClient::reply(const json::Json &to, const json::Json &response, const char *status)
{
    json::Json message = {{"event", "phx_reply"},
                          {"payload", {{"response", response}, {"status", status}}},
                          {"ref", json::at(to, "ref")},
                          {"topic", json::at(to, "topic")}};
    m_sockets.last()->sendTextMessage(QString::fromUtf8(json::dump(message)));
}

void TestRealtimeClient::send(const QString &event, const json::Json &payload, const QString &topic)
{
    json::Json message = {{"event", json::str(event)}, {"payload", payload}, {"ref", nullptr}, {"topic", json::str(topic)}};
    m_sockets.last()->sendTextMessage(QString::fromUtf8(json::dump(message)));
}

void TestRealtimeClient::joinChannel()
{
    m_channel->onPostgresChanges(u"UPDATE"_s, u"public"_s, u"ai_usage_accounts"_s, u"user_id=eq.u1"_s);
    m_channel->subscribe();
    const json::Json join = next();
    QCOMPARE(json::textAt(join, "event"), u"phx_join"_s);
    reply(join, json::Json{{"postgres_changes", json::Json::array({{{"id", 77}, {"event", "UPDATE"}, {"schema", "public"},
                                                                    {"table", "ai_usage_accounts"}, {"filter", "user_id=eq.u1"}}})}});
    QTRY_COMPARE(m_channel->state(), State::Joined);
}

void TestRealtimeClient::joinCarriesTheListenersAndTheToken()
{
    m_channel->onPostgresChanges(u"UPDATE"_s, u"public"_s, u"ai_usage_accounts"_s, u"user_id=eq.u1"_s);
    m_channel->subscribe();
    const json::Json join = next();
    QCOMPARE(m_requestUrls.value(0).path(), u"/realtime/v1/websocket"_s);
    QCOMPARE(m_requestUrls.value(0).query(), u"apikey=anon-key&vsn=1.0.0"_s);
    QCOMPARE(json::textAt(join, "topic"), kTopic);
    QCOMPARE(json::textAt(join, "event"), u"phx_join"_s);
    QVERIFY(!json::textAt(join, "ref").isEmpty());
    QCOMPARE(json::textAt(join, "join_ref"), json::textAt(join, "ref"));
    const json::Json &payload = json::at(join, "payload");
    QCOMPARE(json::textAt(payload, "access_token"), u"token-1"_s);
    QCOMPARE(json::dump(json::at(json::at(payload, "config"), "postgres_changes")),
             QByteArray(R"([{"event":"UPDATE","schema":"public","table":"ai_usage_accounts","filter":"user_id=eq.u1"}])"));
    QCOMPARE(m_channel->state(), State::Joining);

    // A reply to another ref does not settle the join: taken as its answer, this refusal would leave the channel
    // Errored, and the real reply after it, ignored, would never join it.
    int changes = 0;
    QObject counting;  // the count's connection ends with this function
    connect(m_channel, &RealtimeChannel::stateChanged, &counting, [&changes]() { ++changes; });
    reply(json::Json{{"ref", "999"}, {"topic", json::str(kTopic)}}, json::Json::object(), "error");
    reply(join, json::Json{{"postgres_changes", json::Json::array({{{"id", 77}}})}});
    QTRY_COMPARE(m_channel->state(), State::Joined);
    QCOMPARE(changes, 1);
    QCOMPARE(m_channel->joinCount(), 1);
}

void TestRealtimeClient::changesAreRoutedByTheirIds_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("delivered");
    QTest::newRow("UPDATE for our id")
        << QByteArray(R"({"ids":[77],"data":{"type":"UPDATE","schema":"public","table":"ai_usage_accounts","commit_timestamp":"2026-01-01T00:00:00Z","record":{"id":1,"user_id":"u1"},"old_record":{"id":1}}})") << 1;
    QTest::newRow("documented field names")
        << QByteArray(R"({"ids":[77],"data":{"eventType":"UPDATE","schema":"public","table":"ai_usage_accounts","new":{"id":1,"user_id":"u1"},"old":{"id":1}}})") << 1;
    QTest::newRow("another subscription's id")
        << QByteArray(R"({"ids":[78],"data":{"type":"UPDATE","schema":"public","table":"ai_usage_accounts","record":{"id":2}}})") << 0;
    QTest::newRow("an event we did not ask for")
        << QByteArray(R"({"ids":[77],"data":{"type":"DELETE","schema":"public","table":"ai_usage_accounts","old_record":{"id":1}}})") << 0;
    QTest::newRow("data not an object") << QByteArray(R"({"ids":[77],"data":"UPDATE"})") << 0;
    QTest::newRow("no payload at all") << QByteArray("null") << 0;
}

void TestRealtimeClient::changesAreRoutedByTheirIds()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, delivered);
    joinChannel();
    m_sockets.last()->sendTextMessage(u"not json at all"_s);
    send(u"postgres_changes"_s, *json::parse(payload));
    // A marker change after the one under test, so "nothing delivered" is not just "not yet".
    send(u"postgres_changes"_s, *json::parse(R"({"ids":[77],"data":{"type":"UPDATE","schema":"public","table":"ai_usage_accounts","record":{"id":99}}})"));
    QTRY_COMPARE(m_changes.size(), delivered + 1);
    QCOMPARE(json::integerAt(m_changes.last().record, "id"), 99);
    if (delivered) {
        const PostgresChange &change = m_changes.first();
        QCOMPARE(change.type, u"UPDATE"_s);
        QCOMPARE(change.schema, u"public"_s);
        QCOMPARE(change.table, u"ai_usage_accounts"_s);
        QCOMPARE(json::textAt(change.record, "user_id"), u"u1"_s);
        QCOMPARE(json::integerAt(change.oldRecord, "id"), 1);
    }
}

void TestRealtimeClient::renewedTokenReachesJoinedChannels()
{
    joinChannel();
    m_client->setAccessToken(u"token-2"_s);
    const json::Json update = next();
    QCOMPARE(json::textAt(update, "topic"), kTopic);
    QCOMPARE(json::textAt(update, "event"), u"access_token"_s);
    QCOMPARE(json::textAt(json::at(update, "payload"), "access_token"), u"token-2"_s);

    // A join after a reconnection carries the newest token.
    m_sockets.last()->abort();
    QTRY_VERIFY(!m_client->isConnected());
    m_clock.advance(1s);
    const json::Json join = next();
    QCOMPARE(json::textAt(join, "event"), u"phx_join"_s);
    QCOMPARE(json::textAt(json::at(join, "payload"), "access_token"), u"token-2"_s);
}

void TestRealtimeClient::unansweredHeartbeatReconnects()
{
    joinChannel();
    m_clock.advance(RealtimeClient::kHeartbeatInterval);
    const json::Json heartbeat = next();
    QCOMPARE(json::dump(heartbeat), QByteArray(R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":")")
                                        + json::textAt(heartbeat, "ref").toUtf8() + "\"}");
    reply(heartbeat, json::Json::object());
    QTRY_VERIFY(!m_client->awaitingHeartbeat());
    m_clock.advance(RealtimeClient::kHeartbeatInterval);
    QCOMPARE(json::textAt(next(), "event"), u"heartbeat"_s);
    QCOMPARE(m_client->connectionCount(), 1);

    // This one stays unanswered: at the next beat the connection counts as dead, though the socket is open.
    m_clock.advance(RealtimeClient::kHeartbeatInterval);
    QTRY_VERIFY(!m_client->isConnected());
    QCOMPARE(m_channel->state(), State::Joining);
    m_clock.advance(1s);
    QTRY_COMPARE(m_client->connectionCount(), 2);
    const json::Json join = next();
    QCOMPARE(json::textAt(join, "event"), u"phx_join"_s);
    reply(join, json::Json{{"postgres_changes", json::Json::array({{{"id", 78}}})}});
    QTRY_COMPARE(m_channel->state(), State::Joined);
    QCOMPARE(m_channel->joinCount(), 2);
}

void TestRealtimeClient::refusedOrCrashedChannelJoinsAgainWithBackOff()
{
    joinChannel();
    send(u"phx_error"_s, json::Json::object());
    QTRY_COMPARE(m_channel->state(), State::Errored);
    // Timers fire inside advance(): the same ones still armed after it mean the rejoin has not been sent.
    int armed = m_clock.pendingTimers();
    m_clock.advance(999ms);
    QCOMPARE(m_clock.pendingTimers(), armed);
    QVERIFY(m_received.isEmpty());
    m_clock.advance(1ms);
    const json::Json again = next();
    QCOMPARE(json::textAt(again, "event"), u"phx_join"_s);

    // The server refuses this join (an expired token, say): the next try waits longer.
    reply(again, json::Json{{"reason", "Token has expired 5 seconds ago"}}, "error");
    QTRY_COMPARE(m_channel->state(), State::Errored);
    armed = m_clock.pendingTimers();
    m_clock.advance(1999ms);
    QCOMPARE(m_clock.pendingTimers(), armed);
    QVERIFY(m_received.isEmpty());
    m_clock.advance(1ms);
    QCOMPARE(json::textAt(next(), "event"), u"phx_join"_s);

    // A join left without any reply is given up after its time-out and tried again.
    m_clock.advance(RealtimeChannel::kJoinTimeout);
    QTRY_COMPARE(m_channel->state(), State::Errored);
    QCOMPARE(m_client->connectionCount(), 1);
}

void TestRealtimeClient::unsubscribeLeavesAndStaysAway()
{
    joinChannel();
    m_channel->unsubscribe();
    QCOMPARE(json::textAt(next(), "event"), u"phx_leave"_s);
    QCOMPARE(m_channel->state(), State::Closed);
    QTRY_VERIFY(!m_client->isConnected());
    m_clock.advance(60s);
    // Opening a socket arms its time-out: nothing armed after a minute means none was opened, nor can be.
    QCOMPARE(m_clock.pendingTimers(), 0);
    QCOMPARE(m_client->connectionCount(), 1);
    // Late changes for the channel are dropped.
    QVERIFY(m_changes.isEmpty());
}

void TestRealtimeClient::clientGoneWhileReconnectIsPending()
{
    joinChannel();
    m_sockets.last()->abort();
    QTRY_VERIFY(!m_client->isConnected());
    QVERIFY(m_clock.pendingTimers() > 0);
    m_client.reset();
    m_clock.advance(60s);
    positive_wait::drainPostedEvents();
    QCOMPARE(m_clock.pendingTimers(), 0);
    QCOMPARE(m_sockets.size(), 1);
}

// A server that accepts the socket and closes it at once was dialled again every second for ever: the back-off
// began anew at every connection. It grows now (1, 2, 5, then every 10 s), and only a join that succeeded
// starts it from the shortest step again.
void TestRealtimeClient::serverThatAcceptsAndDropsIsDialledLessOften()
{
    m_dropEachConnection = true;
    m_channel->onPostgresChanges(u"UPDATE"_s, u"public"_s, u"ai_usage_accounts"_s);
    m_channel->subscribe();
    QTRY_COMPARE(m_sockets.size(), 1);
    QTRY_COMPARE(m_client->connectionCount(), 1);
    QTRY_VERIFY(!m_client->isConnected());
    for (const auto wait : {1000ms, 2000ms, 5000ms, 10'000ms, 10'000ms}) {
        const int dialled = m_client->dialCount();
        m_clock.advance(wait - 1ms);
        QCOMPARE(m_client->dialCount(), dialled);  // not yet: the dial happens inside advance() when due
        m_clock.advance(1ms);
        QCOMPARE(m_client->dialCount(), dialled + 1);
        QTRY_COMPARE(m_client->connectionCount(), dialled + 1);  // connected, then dropped
        QTRY_VERIFY(!m_client->isConnected());
    }

    // The server mends: this connection stays and the channel joins; a drop once it has lasted waits a second
    // again.
    m_dropEachConnection = false;
    m_clock.advance(10s);
    const json::Json join = next();
    QCOMPARE(json::textAt(join, "event"), u"phx_join"_s);
    reply(join, json::Json{{"postgres_changes", json::Json::array({{{"id", 77}}})}});
    QTRY_COMPARE(m_channel->state(), State::Joined);
    m_clock.advance(RealtimeClient::kSteadyAfterJoin);
    const int dialled = m_client->dialCount();
    m_sockets.last()->close();
    QTRY_VERIFY(!m_client->isConnected());
    m_clock.advance(1s);
    QCOMPARE(m_client->dialCount(), dialled + 1);
}

// A server that answered the join and then dropped was redialled every second (23 connections in 20 s): each
// join started the back-off anew. A join counts only once its connection has lasted, so the waits grow as for a
// server that drops before the join.
void TestRealtimeClient::serverThatDropsAfterEachJoinIsDialledLessOften()
{
    m_dropAfterJoin = true;
    m_channel->onPostgresChanges(u"UPDATE"_s, u"public"_s, u"ai_usage_accounts"_s);
    m_channel->subscribe();
    QTRY_COMPARE(m_client->connectionCount(), 1);
    QTRY_VERIFY(!m_client->isConnected());
    QCOMPARE(m_channel->joinCount(), 1);  // the join was answered ok before the drop
    for (const auto wait : {1000ms, 2000ms, 5000ms, 10'000ms, 10'000ms}) {
        const int dialled = m_client->dialCount();
        m_clock.advance(wait - 1ms);
        QCOMPARE(m_client->dialCount(), dialled);
        m_clock.advance(1ms);
        QCOMPARE(m_client->dialCount(), dialled + 1);
        QTRY_COMPARE(m_client->connectionCount(), dialled + 1);
        QTRY_VERIFY(!m_client->isConnected());
        QCOMPARE(m_channel->joinCount(), dialled + 1);
    }
}

// 10,000 changes sent as fast as the server can: each reaches the listener once, none is lost on the way.
void TestRealtimeClient::burstOfChangesIsDeliveredWhole()
{
    joinChannel();
    const json::Json change = {{"ids", json::Json::array({77})},
                               {"data", {{"type", "UPDATE"}, {"schema", "public"}, {"table", "ai_usage_accounts"},
                                         {"record", {{"user_id", "u1"}}}}}};
    constexpr int kChanges = 10'000;
    for (int i = 0; i < kChanges; ++i)
        send(u"postgres_changes"_s, change);
    QVERIFY(positive_wait::until([this]() { return m_changes.size() >= kChanges; }, 30s));
    QCOMPARE(m_changes.size(), kChanges);
    QVERIFY(m_client->isConnected());
}

QTEST_GUILESS_MAIN(TestRealtimeClient)
#include "TestRealtimeClient.moc"
