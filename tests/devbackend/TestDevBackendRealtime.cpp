// The devbackend's realtime websocket against the real program: Phoenix-channel joins with postgres_changes,
// UPDATE events that reach only subscribers allowed to read the row, heartbeats, token updates and dropped
// connections.

#include "DevBackendLauncher.h"
#include "model/DevJson.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using devbackend::Json;
using devbackend::textAt;
using devbackend::textOf;

namespace {

// Starts one backend process for the whole run and drives it from two sides: websocket clients
// join channels and listen, while HTTP control calls change rows, drop connections or start a
// flood. Client turns incoming frames into a queue, so a test reads messages strictly in arrival
// order. After a join with a working subscription, that order is the join reply, a system message,
// then row events, and a test has to take the system message before it looks for an event. Silence
// is checked either with a heartbeat round trip or with a short wait that comes back null.
constexpr char kDemoEmail[] = "demo@velmora.example";
constexpr char kAdminEmail[] = "admin@velmora.example";
constexpr char kPassword[] = "velmora1234";
// Both ids must match accounts the backend holds after a reset, since tests compare them with
// user_id in events. The delete test also relies on the demo usage row having id 1 and the
// administrator's having id 2.
constexpr char kDemoId[] = "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60";
constexpr char kAdminId[] = "6a1d2b3f-9e4c-4d72-8b8f-2c3d4e5f6071";

// Comparing dumped text rather than Json values lets a failing QCOMPARE print both sides, and it
// keeps type differences visible: the string "4" dumps with its quotes, the number 4 without.
QString dump(const Json &value)
{
    return QString::fromUtf8(devbackend::dumpJson(value));
}

// A websocket client that queues what it receives, so a test can wait for the next message.
class Client
{
public:
    Client(const QString &baseUrl, const QString &query)
    {
        QString url = baseUrl;
        url.replace(0, 4, QStringLiteral("ws"));
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            // Text that does not parse is queued as a null Json, so a reader sees it as the same
            // value next() gives on a timeout.
            received.append(devbackend::parseJson(text.toUtf8()).value_or(Json()));
        });
        socket.open(QUrl(url + QStringLiteral("/realtime/v1/websocket?") + query));
    }

    // True when the handshake succeeded. A refused socket gives false soon after the first 100 ms
    // instead of using up the full five seconds.
    bool waitConnected()
    {
        // Connected, or back to unconnected once the attempt has had a moment to begin: either ends the wait.
        QDeadlineTimer begun(100);
        (void)QTest::qWaitFor([this, &begun]() {
            return socket.state() == QAbstractSocket::ConnectedState
                   || (socket.state() == QAbstractSocket::UnconnectedState && begun.hasExpired());
        }, 5000);
        return socket.state() == QAbstractSocket::ConnectedState;
    }

    void send(const Json &message) { socket.sendTextMessage(dump(message)); }

    /// The next message, or null after `ms`.
    Json next(int ms = 3000)
    {
        (void)QTest::qWaitFor([this]() { return !received.isEmpty(); }, ms);
        return received.isEmpty() ? Json() : received.takeFirst();
    }

    /// Whether the next message is the answer to a heartbeat sent now. A socket delivers in order and the server
    /// sends its events before it answers the call that caused them, so nothing else was on its way to this socket.
    [[nodiscard]] bool nothingPending()
    {
        // An event that was on its way would be queued ahead of the heartbeat reply, so next()
        // would return it and the comparison would fail. The call consumes one message in either
        // case. It speaks the object form of messages, so it does not suit a socket opened with
        // version 2.
        const std::string marker = "nothing-pending";
        send(Json{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", marker}});
        const Json reply = next();
        return textAt(reply, "event") == QLatin1String("phx_reply")
               && textAt(reply, "ref") == QString::fromStdString(marker);
    }

    /// Joins `topic` with one postgres_changes subscription; gives the join reply.
    Json join(const QString &topic, const QString &token, const QString &filter, const QString &ref = QStringLiteral("1"),
              const char *event = "UPDATE")
    {
        Json change = {{"event", event}, {"schema", "public"}, {"table", "ai_usage_accounts"}};
        // An empty filter or token is left out of the message altogether rather than sent as an
        // empty string. Without a token the channel has just the rights of the key in the URL.
        if (!filter.isEmpty())
            change["filter"] = filter.toStdString();
        // Nested braces of string-first pairs become JSON objects, so Json::array is needed to
        // make postgres_changes a list even with a single entry.
        Json payload = {{"config", {{"broadcast", {{"ack", false}, {"self", false}}}, {"presence", {{"key", ""}}},
                                     {"postgres_changes", Json::array({change})}, {"private", false}}}};
        if (!token.isEmpty())
            payload["access_token"] = token.toStdString();
        send(Json{{"topic", topic.toStdString()}, {"event", "phx_join"}, {"payload", payload}, {"ref", ref.toStdString()},
                  {"join_ref", ref.toStdString()}});
        return next();
    }

    QWebSocket socket;
    QList<Json> received;
};

} // namespace

// The test functions share one backend, and init() puts its state back before each of them, so
// none may rely on rows or switches left by another.
class TestDevBackendRealtime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void joinThenUpdateEvent();
    void eventsRespectFilterAndRowAccess();
    void deleteEventsReachThoseWhoCouldReadTheRow();
    void heartbeatIsAnswered();
    void accessTokenUpdateWidensWhatTheChannelReads();
    void joinRefusals_data();
    void joinRefusals();
    void socketWithoutKeyIsRefused();
    void droppedConnectionsCanRejoin();
    void dropAfterJoinCutsEachConnectionOnceJoined();
    void floodSendsItsEventsSpreadOverItsTime();
    void arrayMessagesOfVersion2();
    void leaveClosesTheChannel();

private:
    QString token(const char *email) const
    {
        return textAt(m_backend->signIn(QLatin1String(email), QLatin1String(kPassword)), "access_token");
    }
    QString keyQuery() const { return QStringLiteral("apikey=") + DevBackendLauncher::anonKey() + QStringLiteral("&vsn=1.0.0"); }
    // Changes the row through the control interface, not as a signed-in user, so the update itself
    // does not depend on row access. Whether a client hears of it is then decided by its filter
    // and its token alone.
    void updateUsage(const char *userId, int usedSeconds) const
    {
        const auto reply = m_backend->control(QStringLiteral("/tables/ai_usage_accounts/update"),
                                              Json{{"match", {{"user_id", userId}}}, {"set", {{"free_used_seconds", usedSeconds}}}});
        QCOMPARE(reply.status, 200);
    }

    std::unique_ptr<DevBackendLauncher> m_backend;
};

void TestDevBackendRealtime::initTestCase()
{
    m_backend = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_backend->started(), qPrintable(m_backend->startError()));
}

// Qt Test calls this before each test function and before each data row. It restores deleted rows
// and turns off switches such as drop-after-join.
void TestDevBackendRealtime::init()
{
    QVERIFY(m_backend->reset());
}

void TestDevBackendRealtime::joinThenUpdateEvent()
{
    Client client(m_backend->baseUrl(), keyQuery());
    QVERIFY(client.waitConnected());
    const QString topic = QStringLiteral("realtime:desktop_membership_") + QLatin1String(kDemoId);
    const Json reply = client.join(topic, token(kDemoEmail), QStringLiteral("user_id=eq.") + QLatin1String(kDemoId));
    QCOMPARE(textAt(reply, "event"), QStringLiteral("phx_reply"));
    QCOMPARE(textAt(reply, "topic"), topic);
    QCOMPARE(textAt(reply, "ref"), QStringLiteral("1"));
    QCOMPARE(textAt(reply["payload"], "status"), QStringLiteral("ok"));
    const Json subscriptions = reply["payload"]["response"]["postgres_changes"];
    QCOMPARE(subscriptions.size(), size_t(1));
    QVERIFY(subscriptions[0]["id"].is_number_integer());
    QCOMPARE(textAt(subscriptions[0], "filter"), QStringLiteral("user_id=eq.") + QLatin1String(kDemoId));

    // The join reply accepts the channel; this second, unrequested message reports that the
    // database subscription is running.
    const Json system = client.next();
    QCOMPARE(textAt(system, "event"), QStringLiteral("system"));
    QCOMPARE(textAt(system["payload"], "status"), QStringLiteral("ok"));
    QCOMPARE(textAt(system["payload"], "extension"), QStringLiteral("postgres_changes"));

    updateUsage(kDemoId, 1800);
    const Json event = client.next();
    QCOMPARE(textAt(event, "event"), QStringLiteral("postgres_changes"));
    QCOMPARE(textAt(event, "topic"), topic);
    // An event answers no request, so its ref is null. It is tied to the subscription through ids,
    // which repeats the id handed out in the join reply.
    QVERIFY(event["ref"].is_null());
    QCOMPARE(dump(event["payload"]["ids"]), dump(Json::array({subscriptions[0]["id"]})));
    const Json data = event["payload"]["data"];
    QCOMPARE(textAt(data, "type"), QStringLiteral("UPDATE"));
    QCOMPARE(textAt(data, "schema"), QStringLiteral("public"));
    QCOMPARE(textAt(data, "table"), QStringLiteral("ai_usage_accounts"));
    QCOMPARE(data["record"]["free_used_seconds"].get<int>(), 1800);
    QCOMPARE(textAt(data["record"], "user_id"), QLatin1String(kDemoId));
    // The old record carries just the primary key, not the earlier free_used_seconds, so a client
    // cannot work out the difference from the event.
    QCOMPARE(dump(data["old_record"]), dump(Json{{"id", 1}}));
    QVERIFY(!textAt(data, "commit_timestamp").isEmpty());
    QVERIFY(data["errors"].is_null());
    QVERIFY(data["columns"].is_array() && !data["columns"].empty());
    QCOMPARE(textAt(data["columns"][0], "name"), QStringLiteral("id"));
}

void TestDevBackendRealtime::eventsRespectFilterAndRowAccess()
{
    Client demo(m_backend->baseUrl(), keyQuery());
    Client admin(m_backend->baseUrl(), keyQuery());
    QVERIFY(demo.waitConnected() && admin.waitConnected());
    demo.join(QStringLiteral("realtime:demo"), token(kDemoEmail), QStringLiteral("user_id=eq.") + QLatin1String(kDemoId));
    demo.next(); // system
    // The administrator asks for the demo user's row: the filter allows it, row access does not.
    admin.join(QStringLiteral("realtime:admin"), token(kAdminEmail), QStringLiteral("user_id=in.(") + QLatin1String(kDemoId)
                                                                          + QLatin1Char(',') + QLatin1String(kAdminId) + QLatin1Char(')'));
    admin.next();

    // The order makes leaks visible. If the demo filter failed, the administrator's row would
    // arrive first and the first demo event would carry the wrong user_id. If row access failed,
    // the administrator would get the demo row second, which the closing nothingPending() would
    // catch.
    updateUsage(kAdminId, 100); // outside the demo filter
    updateUsage(kDemoId, 200);  // outside the administrator's rows
    const Json demoEvent = demo.next();
    QCOMPARE(textAt(demoEvent["payload"]["data"]["record"], "user_id"), QLatin1String(kDemoId));
    const Json adminEvent = admin.next();
    QCOMPARE(textAt(adminEvent["payload"]["data"]["record"], "user_id"), QLatin1String(kAdminId));
    // Nothing else came before these, nor after them.
    QVERIFY(demo.nothingPending());
    QVERIFY(admin.nothingPending());
}

// A DELETE names only the primary key, yet it must not reach a subscriber who could not have read the row, nor
// one whose filter the row did not meet.
void TestDevBackendRealtime::deleteEventsReachThoseWhoCouldReadTheRow()
{
    Client demo(m_backend->baseUrl(), keyQuery());
    Client admin(m_backend->baseUrl(), keyQuery());
    QVERIFY(demo.waitConnected() && admin.waitConnected());
    demo.join(QStringLiteral("realtime:demo"), token(kDemoEmail), QStringLiteral("user_id=eq.") + QLatin1String(kDemoId),
              QStringLiteral("1"), "DELETE");
    demo.next(); // system
    // With no filter and the event "*", row access is the one thing that can keep the demo row's
    // deletion from this subscriber.
    admin.join(QStringLiteral("realtime:admin"), token(kAdminEmail), QString(), QStringLiteral("1"), "*");
    admin.next();

    auto remove = [this](const char *userId) {
        const auto reply = m_backend->control(QStringLiteral("/tables/ai_usage_accounts/delete"),
                                              Json{{"match", {{"user_id", userId}}}});
        QCOMPARE(reply.status, 200);
        // Exactly one deleted row means one event at most per subscription, which the id checks
        // below count on.
        QCOMPARE(reply.json()["deleted"].size(), size_t(1));
    };
    remove(kDemoId);
    const Json data = demo.next()["payload"]["data"];
    QCOMPARE(textAt(data, "type"), QStringLiteral("DELETE"));
    QCOMPARE(textAt(data, "table"), QStringLiteral("ai_usage_accounts"));
    QCOMPARE(dump(data["old_record"]), dump(Json{{"id", 1}}));
    QVERIFY2(!data.contains("record"), qPrintable(dump(data)));

    // Had the administrator been told of the first deletion, that event would be next in the queue
    // with id 1, and this comparison with id 2 would fail.
    remove(kAdminId);
    QCOMPARE(dump(admin.next()["payload"]["data"]["old_record"]), dump(Json{{"id", 2}}));
    // The administrator heard nothing of the demo row, the demo user nothing of the administrator's.
    QVERIFY(demo.nothingPending());
    QVERIFY(admin.nothingPending());
}

void TestDevBackendRealtime::heartbeatIsAnswered()
{
    Client client(m_backend->baseUrl(), keyQuery());
    QVERIFY(client.waitConnected());
    // No channel has been joined on this socket: heartbeats go to the reserved topic "phoenix" and
    // are answered for the connection itself.
    client.send(Json{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", "7"}});
    const Json reply = client.next();
    QCOMPARE(textAt(reply, "event"), QStringLiteral("phx_reply"));
    QCOMPARE(textAt(reply, "topic"), QStringLiteral("phoenix"));
    QCOMPARE(textAt(reply, "ref"), QStringLiteral("7"));
    QCOMPARE(textAt(reply["payload"], "status"), QStringLiteral("ok"));
}

// Follows one channel through three stages: joined without a token it is accepted but hears
// nothing, with a valid token it hears the row, and with a bad one it is closed.
void TestDevBackendRealtime::accessTokenUpdateWidensWhatTheChannelReads()
{
    Client client(m_backend->baseUrl(), keyQuery());
    QVERIFY(client.waitConnected());
    const QString topic = QStringLiteral("realtime:late-token");
    QCOMPARE(textAt(client.join(topic, QString(), QStringLiteral("user_id=eq.") + QLatin1String(kDemoId))["payload"], "status"),
             QStringLiteral("ok"));
    client.next();
    updateUsage(kDemoId, 300);
    QVERIFY2(client.nothingPending(), "the anonymous role reads no one's usage row");

    // The token update gets no reply of its own, so the next message taken is already the row
    // event. The value 400 tells it apart from the earlier update to 300, which must not be
    // delivered afterwards.
    client.send(Json{{"topic", topic.toStdString()}, {"event", "access_token"},
                     {"payload", {{"access_token", token(kDemoEmail).toStdString()}}}, {"ref", "2"}});
    updateUsage(kDemoId, 400);
    const Json event = client.next();
    QCOMPARE(textAt(event, "event"), QStringLiteral("postgres_changes"));
    QCOMPARE(event["payload"]["data"]["record"]["free_used_seconds"].get<int>(), 400);

    // A forged token closes the channel with a system error.
    client.send(Json{{"topic", topic.toStdString()}, {"event", "access_token"}, {"payload", {{"access_token", "a.b.c"}}},
                     {"ref", "3"}});
    const Json system = client.next();
    QCOMPARE(textAt(system, "event"), QStringLiteral("system"));
    QCOMPARE(textAt(system["payload"], "status"), QStringLiteral("error"));
    QCOMPARE(textAt(client.next(), "event"), QStringLiteral("phx_close"));
    updateUsage(kDemoId, 500);
    // The channel is closed, so silence is expected and a short wait keeps the test quick.
    QVERIFY(client.next(200).is_null());
}

// Each row has one reason to be refused: the two bad tokens use an acceptable topic, and the bad
// topic comes without a token.
void TestDevBackendRealtime::joinRefusals_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("token");
    QTest::newRow("forged token") << "realtime:x" << "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4In0.AAAA";
    QTest::newRow("not a token") << "realtime:x" << "garbage";
    QTest::newRow("topic outside realtime:") << "other:x" << QString();
}

void TestDevBackendRealtime::joinRefusals()
{
    QFETCH(QString, topic);
    QFETCH(QString, token);
    Client client(m_backend->baseUrl(), keyQuery());
    QVERIFY(client.waitConnected());
    const Json reply = client.join(topic, token, QString());
    QCOMPARE(textAt(reply, "event"), QStringLiteral("phx_reply"));
    QCOMPARE(textAt(reply["payload"], "status"), QStringLiteral("error"));
    QVERIFY(!textAt(reply["payload"]["response"], "reason").isEmpty());
    // A malformed frame, and a join whose payload is no object, leave the socket usable.
    client.socket.sendTextMessage(QStringLiteral("{not json"));
    client.send(Json{{"topic", "realtime:odd"}, {"event", "phx_join"}, {"payload", "text"}, {"ref", "8"}});
    QCOMPARE(textAt(client.next()["payload"], "status"), QStringLiteral("ok"));
    client.send(Json{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}, {"ref", "9"}});
    QCOMPARE(textAt(client.next(), "ref"), QStringLiteral("9"));
}

void TestDevBackendRealtime::socketWithoutKeyIsRefused()
{
    Client client(m_backend->baseUrl(), QStringLiteral("vsn=1.0.0"));
    QVERIFY(!client.waitConnected());
}

void TestDevBackendRealtime::droppedConnectionsCanRejoin()
{
    Client client(m_backend->baseUrl(), keyQuery());
    QVERIFY(client.waitConnected());
    client.join(QStringLiteral("realtime:drop"), token(kDemoEmail), QStringLiteral("user_id=eq.") + QLatin1String(kDemoId));
    // The spy has to exist before the drop is requested, or a quick disconnect would go uncounted.
    QSignalSpy closed(&client.socket, &QWebSocket::disconnected);
    const auto dropped = m_backend->control(QStringLiteral("/realtime/drop"));
    QCOMPARE(dropped.json()["dropped"].get<int>(), 1);
    // wait() reacts to a signal emitted after it starts, so the count covers a disconnect that had
    // already been seen by then.
    QVERIFY(closed.wait(3000) || closed.count() == 1);

    Client again(m_backend->baseUrl(), keyQuery());
    QVERIFY(again.waitConnected());
    QCOMPARE(textAt(again.join(QStringLiteral("realtime:drop"), token(kDemoEmail),
                               QStringLiteral("user_id=eq.") + QLatin1String(kDemoId))["payload"], "status"),
             QStringLiteral("ok"));
    again.next();
    updateUsage(kDemoId, 900);
    QCOMPARE(textAt(again.next(), "event"), QStringLiteral("postgres_changes"));
}

// The switch of a server that takes the client in and then falls over: the join is answered, then the connection
// goes, each time; a reset ends it.
void TestDevBackendRealtime::dropAfterJoinCutsEachConnectionOnceJoined()
{
    QCOMPARE(m_backend->control(QStringLiteral("/realtime/drop-after-join"), Json{{"on", true}}).status, 200);
    const QString filter = QStringLiteral("user_id=eq.") + QLatin1String(kDemoId);
    // Two rounds show that the switch stays on after it has cut a connection. The spy is set up
    // before the join because the cut may arrive while join() is still waiting for its reply.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Client client(m_backend->baseUrl(), keyQuery());
        QVERIFY(client.waitConnected());
        QSignalSpy closed(&client.socket, &QWebSocket::disconnected);
        QCOMPARE(textAt(client.join(QStringLiteral("realtime:joined"), token(kDemoEmail), filter)["payload"], "status"),
                 QStringLiteral("ok"));
        QVERIFY(closed.count() == 1 || closed.wait(3000));
    }
    QVERIFY(m_backend->reset());
    Client kept(m_backend->baseUrl(), keyQuery());
    QVERIFY(kept.waitConnected());
    QSignalSpy closed(&kept.socket, &QWebSocket::disconnected);
    QCOMPARE(textAt(kept.join(QStringLiteral("realtime:joined"), token(kDemoEmail), filter)["payload"], "status"),
             QStringLiteral("ok"));
    kept.next();  // the subscription's system message
    // The heartbeat round trip gives a cut time to show and proves the server still answers here,
    // so the zero count below means more than a check made too early.
    QVERIFY(kept.nothingPending());
    QCOMPARE(closed.count(), 0);
}

// The flood switch: count UPDATE events of the matching rows, as many as are due by each moment of its time, so
// they keep coming over it rather than all at once; 0 stops it.
void TestDevBackendRealtime::floodSendsItsEventsSpreadOverItsTime()
{
    Client client(m_backend->baseUrl(), keyQuery());
    QVERIFY(client.waitConnected());
    const QString filter = QStringLiteral("user_id=eq.") + QLatin1String(kDemoId);
    client.join(QStringLiteral("realtime:flood"), token(kDemoEmail), filter);
    client.next();  // the subscription's system message
    const auto started = m_backend->control(
        QStringLiteral("/realtime/flood"),
        Json{{"table", "ai_usage_accounts"}, {"match", {{"user_id", kDemoId}}}, {"count", 40}, {"seconds", 2}});
    QCOMPARE(started.status, 200);
    // One matching row means the count of 40 is also the number of events to expect.
    QCOMPARE(started.json().value("rows", 0), 1);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    while (arrivals.size() < 40) {
        const Json event = client.next(5000);
        // Five seconds of silence end the loop, so a flood that stops short fails at the size
        // check instead of hanging. That check also guarantees the list is not empty when first()
        // and last() are read.
        if (event.is_null())
            break;
        QCOMPARE(textAt(event, "event"), QStringLiteral("postgres_changes"));
        QCOMPARE(textAt(event["payload"]["data"], "type"), QStringLiteral("UPDATE"));
        arrivals << clock.elapsed();
    }
    QCOMPARE(arrivals.size(), 40);
    // Not one burst: the last came well after the first.
    QVERIFY2(arrivals.last() - arrivals.first() >= 500, qPrintable(QString::number(arrivals.last() - arrivals.first())));
}

void TestDevBackendRealtime::arrayMessagesOfVersion2()
{
    Client client(m_backend->baseUrl(), QStringLiteral("apikey=") + DevBackendLauncher::anonKey() + QStringLiteral("&vsn=2.0.0"));
    QVERIFY(client.waitConnected());
    const Json payload = {{"config", {{"postgres_changes", Json::array({Json{{"event", "*"}, {"schema", "public"},
                                                                               {"table", "ai_usage_accounts"}}})}}},
                          {"access_token", token(kDemoEmail).toStdString()}};
    // Version 2 sends a message as an array of join_ref, ref, topic, event and payload, so the
    // event is at index 3 and the payload at index 4. Client::join() builds the object form, hence
    // the message made by hand.
    client.send(Json::array({"4", "4", "realtime:v2", "phx_join", payload}));
    const Json reply = client.next();
    QVERIFY(reply.is_array());
    // The expected text includes the quotes, so the refs must come back as the strings that were
    // sent, not as numbers.
    QCOMPARE(dump(reply[0]), QStringLiteral("\"4\""));
    QCOMPARE(dump(reply[1]), QStringLiteral("\"4\""));
    QCOMPARE(textOf(reply[3]), QStringLiteral("phx_reply"));
    QCOMPARE(textAt(reply[4], "status"), QStringLiteral("ok"));
    client.next(); // system
    updateUsage(kDemoId, 60);
    const Json event = client.next();
    QCOMPARE(textOf(event[3]), QStringLiteral("postgres_changes"));
    QCOMPARE(textAt(event[4]["data"], "type"), QStringLiteral("UPDATE"));
}

void TestDevBackendRealtime::leaveClosesTheChannel()
{
    Client client(m_backend->baseUrl(), keyQuery());
    QVERIFY(client.waitConnected());
    client.join(QStringLiteral("realtime:leave"), token(kDemoEmail), QString());
    client.next();
    client.send(Json{{"topic", "realtime:leave"}, {"event", "phx_leave"}, {"payload", Json::object()}, {"ref", "5"}});
    const Json reply = client.next();
    QCOMPARE(textAt(reply, "ref"), QStringLiteral("5"));
    QCOMPARE(textAt(reply["payload"], "status"), QStringLiteral("ok"));
    // Leaving gives two messages in this order: the reply to the request, with its ref, and then
    // the close of the channel.
    QCOMPARE(textAt(client.next(), "event"), QStringLiteral("phx_close"));
    updateUsage(kDemoId, 70);
    QVERIFY(client.next(200).is_null());
    // The socket itself stays open after the leave. A message for the topic is still answered, but
    // with an error reason, because the server no longer knows the channel on this connection.
    client.send(Json{{"topic", "realtime:leave"}, {"event", "access_token"}, {"payload", Json::object()}, {"ref", "6"}});
    QCOMPARE(textAt(client.next()["payload"]["response"], "reason"), QStringLiteral("unmatched topic"));
}

// The guiless main supplies a QCoreApplication, whose event loop the sockets need, without
// requiring a display. The moc include below is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestDevBackendRealtime)
#include "TestDevBackendRealtime.moc"
