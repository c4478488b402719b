// The workspace's realtime subscription as the app makes it (the standard services over the backend client's
// realtime connection) against a scripted websocket server: whatever arrives that is not the protocol's is
// ignored, and the subscription stays joined, so the next good UPDATE still reloads.
#include "ScriptedWebSocket.h"
#include "ScriptedWebSocketServer.h"
#include "core/Clock.h"
#include "core/JsonReaders.h"
#include "features/workspace/presentation/state/WorkspaceServices.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"

#include <QPointer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The "u1" at the end matches the user id the test passes to watchUsageAccount and the filter in
// the join reply. The test also compares the client's join topic with this text.
const QString kTopic = u"realtime:desktop_membership_u1"_s;

// Builds the frame by joining text: event and payload go in unescaped, so the payload must already
// be JSON of whatever shape a case wants. The ref is null, so a "phx_reply" built here carries no
// request's ref.
QByteArray message(const QByteArray &event, const QByteArray &payload, const QString &topic = kTopic)
{
    return R"({"event":")" + event + R"(","payload":)" + payload + R"(,"ref":null,"topic":")" + topic.toUtf8() +
        R"("})";
}

// Wraps data as a change for subscription id 77, the id the scripted join reply hands out. Rows
// built with this therefore differ from a good update only in their data.
QByteArray change(const QByteArray &data)
{
    return message("postgres_changes", R"({"ids":[77],"data":)" + data + "}");
}

// Built at static initialisation through message(), whose default topic is kTopic, so kTopic has
// to stay defined above it.
const QByteArray kGoodUpdate =
    change(R"({"type":"UPDATE","schema":"public","table":"ai_usage_accounts","record":{"user_id":"u1"}})");

} // namespace

class TestWorkspaceRealtime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void malformedMessageIsIgnored_data();
    void malformedMessageIsIgnored();

private:
    [[nodiscard]] json::Json nextReceived();

    ManualClock m_clock;
    std::unique_ptr<ScriptedWebSocketServer> m_server;
    // Becomes null by itself if the socket object is destroyed, which the test's final connection
    // check relies on.
    QPointer<ScriptedWebSocket> m_socket;
    QList<json::Json> m_received;
    int m_connections = 0;
    std::unique_ptr<BackendClient> m_client;
};

void TestWorkspaceRealtime::init()
{
    Clock::setInstance(&m_clock); // no heartbeat falls due: the server need not answer one
    m_server = std::make_unique<ScriptedWebSocketServer>();
    QVERIFY(m_server->listen());
    m_received.clear();
    m_connections = 0;
    connect(m_server.get(), &ScriptedWebSocketServer::newConnection, this, [this]() {
        while (ScriptedWebSocket *socket = m_server->nextPendingConnection()) {
            ++m_connections;
            m_socket = socket;
            // Text that fails to parse is stored as a null value, so each text frame still takes
            // its place in the queue.
            connect(socket, &ScriptedWebSocket::textMessageReceived, this,
                    [this](const QString &text) { m_received << json::parse(text.toUtf8()).value_or(json::Json()); });
        }
    });
    // The port is known only once listen() has succeeded, so the client is created after the
    // server.
    m_client = std::make_unique<BackendClient>(u"http://127.0.0.1:%1"_s.arg(m_server->serverPort()), u"anon-key"_s);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestWorkspaceRealtime::cleanup()
{
    // The service lets go of the client before the client is destroyed. The client then goes
    // before the server it talks to, and the manual clock stays installed until both are gone.
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    m_server.reset();
    Clock::setInstance(nullptr);
}

// Takes the oldest frame the client sent, running the event loop for up to 5 s if none is queued.
// On a timeout it returns a null value, so the caller's comparison fails instead of the test
// hanging.
json::Json TestWorkspaceRealtime::nextReceived()
{
    if (m_received.isEmpty())
        QTest::qWaitFor([this]() { return !m_received.isEmpty(); }, 5000);
    return m_received.isEmpty() ? json::Json() : m_received.takeFirst();
}

void TestWorkspaceRealtime::malformedMessageIsIgnored_data()
{
    QTest::addColumn<QByteArray>("text"); // sent as a text frame; "binary:" sends the rest as a binary frame
    QTest::newRow("not JSON") << "{\"event\":\"postgres_changes\",\"payl"_ba;
    QTest::newRow("a JSON list, not a message") << R"([1,"postgres_changes",{}])"_ba;
    QTest::newRow("a binary frame") << "binary:\x01\x02postgres_changes"_ba;
    // The brackets balance, 300 opening and 300 closing, so depth is the only unusual thing about
    // this text.
    QTest::newRow("nested past the parser's depth limit") << QByteArray(300, '[') + QByteArray(300, ']');
    QTest::newRow("the payload a text") << message("postgres_changes", R"("UPDATE")");
    QTest::newRow("the change's type a number")
        << change(R"({"type":5,"schema":"public","table":"ai_usage_accounts"})");
    QTest::newRow("the change's data a list") << change(R"([{"type":"UPDATE"}])");
    QTest::newRow("another table's change under our id")
        << change(R"({"type":"UPDATE","schema":"public","table":"cloud_recordings"})");
    QTest::newRow("an event the protocol has not") << message("phx_surprise", R"({"status":"ok"})");
    QTest::newRow("a reply to no request") << message("phx_reply", R"({"status":"ok","response":{}})");
    // The id, type, schema and table match the subscription, but the topic is not the joined one.
    QTest::newRow("a topic no channel has") << message(
        "postgres_changes", R"({"ids":[77],"data":{"type":"UPDATE","schema":"public","table":"ai_usage_accounts"}})",
        u"realtime:other"_s);
}

void TestWorkspaceRealtime::malformedMessageIsIgnored()
{
    QFETCH(QByteArray, text);
    int updates = 0;
    const std::shared_ptr<WorkspaceServices> services = WorkspaceServices::standard();
    // The callback holds a reference to updates, which is declared earlier and so outlives the
    // subscription handle.
    const auto subscription = services->watchUsageAccount(u"u1"_s, [&updates]() { ++updates; });

    const json::Json join = nextReceived();
    QCOMPARE(json::textAt(join, "event"), u"phx_join"_s);
    QCOMPARE(json::textAt(join, "topic"), kTopic);
    const json::Json subscribed = json::Json::array({{{"id", 77},
                                                      {"event", "UPDATE"},
                                                      {"schema", "public"},
                                                      {"table", "ai_usage_accounts"},
                                                      {"filter", "user_id=eq.u1"}}});
    // The reply repeats the ref of the join just received, which is how the protocol pairs an
    // answer with its request.
    const json::Json joined = {{"event", "phx_reply"},
                               {"payload", {{"status", "ok"}, {"response", {{"postgres_changes", subscribed}}}}},
                               {"ref", json::at(join, "ref")},
                               {"topic", json::str(kTopic)}};
    m_socket->sendTextMessage(QString::fromUtf8(json::dump(joined)));

    if (text.startsWith("binary:"))
        m_socket->sendBinaryMessage(text.mid(7));
    else
        m_socket->sendTextMessage(QString::fromUtf8(text));
    // Frames on one connection arrive in order, so the client meets the malformed one first and
    // this update finds the channel as that left it.
    m_socket->sendTextMessage(QString::fromUtf8(kGoodUpdate));
    QTRY_COMPARE(updates, 1);

    // Still the first connection and the first join: nothing was dropped and joined again.
    QCOMPARE(m_connections, 1);
    QVERIFY(m_socket && m_socket->isConnected());
    // nextReceived() already removed the first join from the queue, so a phx_join found here is a
    // second one. A rejoin over the same socket would not show in m_connections.
    for (const json::Json &received : m_received)
        QVERIFY2(json::textAt(received, "event") != u"phx_join"_s, "the channel joined again");
    // And it goes on hearing later changes.
    m_socket->sendTextMessage(QString::fromUtf8(kGoodUpdate));
    QTRY_COMPARE(updates, 2);
}

QTEST_GUILESS_MAIN(TestWorkspaceRealtime)
#include "TestWorkspaceRealtime.moc"
