// A burst of 10,000 realtime UPDATEs of the usage account, as a hostile or replaying server sends them, through
// the realtime client and its channel into the workspace's loader, whose loads each take 100 ms to answer (a
// backend round trip). Reports the time from the first message sent until the last one was handled (target: under
// 1 s) and how many reloads the burst cost (reloads; at most two while a reload outlasts the burst).
#include "core/JsonReaders.h"
#include "features/workspace/presentation/state/WorkspaceLoader.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "services/backend/RealtimeChannel.h"
#include "services/backend/RealtimeClient.h"

#include "features/workspace/state/FakeWorkspaceServices.h"
#include "RunBenchmarks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>

namespace {

// Runs both ends of a websocket over loopback in one process: the server answers the client's join
// by hand, then sends the changes, and the handler of each change passes it through the fake
// services towards the loader. Nothing arrives unless events are processed, so the setup
// alternates sending with short event loops. The steps build on each other: workspace opened,
// channel bound and subscribed, join answered, backend timer started, and only then the timed
// burst.
constexpr int kChanges = 10'000;
constexpr int kLoadMs = 100;

// The id u1 is the same one the channel's filter and the record in each change carry.
BackendUser benchUser()
{
    return *BackendUser::fromJson(json::Json{{"id", "u1"}, {"email", "u1@velmora.example"}});
}

QString message(const json::Json &value)
{
    return QString::fromUtf8(json::dump(value));
}

void BM_RealtimeBurst(benchmark::State &state)
{
    QWebSocketServer server(QStringLiteral("burst"), QWebSocketServer::NonSecureMode);
    // Port 0 lets the system pick a free port, which serverPort() gives back for the client's URL
    // below.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("no loopback port");
        return;
    }
    QWebSocket *peer = nullptr;
    // The ref of the client's join message, echoed in the reply so that the client can match the
    // reply to its request.
    QString joinRef;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&]() {
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QWebSocket::textMessageReceived, [&](const QString &text) {
            const json::Json m = json::parse(text.toUtf8()).value_or(json::Json());
            if (json::textAt(m, "event") == QLatin1String("phx_join"))
                joinRef = json::textAt(m, "ref");
        });
    });

    auto services = std::make_shared<FakeWorkspaceServices>();
    WorkspaceState workspace(benchUser());
    WorkspaceLoader loader(&workspace, services);
    loader.open();
    services->answerEverything();

    RealtimeClient client(QUrl(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(server.serverPort())),
                          QStringLiteral("token"));
    RealtimeChannel *channel = client.channel(QStringLiteral("desktop_membership_u1"));
    channel->onPostgresChanges(QStringLiteral("UPDATE"), QStringLiteral("public"), QStringLiteral("ai_usage_accounts"),
                               QStringLiteral("user_id=eq.u1"));
    int handled = 0;
    QObject::connect(channel, &RealtimeChannel::postgresChange, [&](const PostgresChange &) {
        ++handled;
        services->usageUpdate();  // what the app's subscription does with each change
    });
    channel->subscribe();
    QEventLoop wait;
    // Gives up after 5 s without a connection; once one arrives, the loop runs 200 ms more so that
    // the join message can come in and fill joinRef.
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);
    QObject::connect(&server, &QWebSocketServer::newConnection, &wait, [&]() {
        QTimer::singleShot(200, &wait, &QEventLoop::quit);
    });
    wait.exec();
    if (!peer || joinRef.isEmpty()) {
        state.SkipWithError("the channel did not join");
        return;
    }
    // The reply assigns id 77 to the one change binding, and every change sent later lists 77 in
    // its ids, which ties it to that binding.
    peer->sendTextMessage(message({{"event", "phx_reply"},
                                   {"payload", {{"status", "ok"}, {"response", {{"postgres_changes",
                                                 json::Json::array({{{"id", 77}}})}}}}},
                                   {"ref", json::str(joinRef)},
                                   {"topic", "realtime:desktop_membership_u1"}}));
    QEventLoop joined;
    QObject::connect(channel, &RealtimeChannel::stateChanged, &joined, [&](RealtimeChannel::State s) {
        if (s == RealtimeChannel::State::Joined)
            joined.quit();
    });
    QTimer::singleShot(5000, &joined, &QEventLoop::quit);
    // Waits only if the channel has not joined yet, since a state change already signalled would
    // not come again to end the loop.
    if (channel->state() != RealtimeChannel::State::Joined)
        joined.exec();

    // Each load answers 100 ms after it was asked.
    QTimer backend;
    QObject::connect(&backend, &QTimer::timeout, [&]() { services->answerHeldNow(); });
    // The timer repeats, so a reload asked for after one tick is answered at a later one.
    backend.start(kLoadMs);

    // Serialised once, ahead of the timing, so the burst does not measure building JSON.
    const QString change = message({{"event", "postgres_changes"},
                                    {"payload", {{"ids", json::Json::array({77})},
                                                 {"data", {{"type", "UPDATE"}, {"schema", "public"},
                                                           {"table", "ai_usage_accounts"},
                                                           {"record", {{"user_id", "u1"}}}}}}},
                                    {"ref", nullptr},
                                    {"topic", "realtime:desktop_membership_u1"}});
    for (auto _ : state) {
        handled = 0;
        // The loader's count runs on across iterations, so each burst is measured as a difference.
        const int reloadsBefore = loader.usageReloads();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kChanges; ++i)
            peer->sendTextMessage(change);
        // Passes of at most about 5 ms keep checking the count, and the 30 s limit ends the wait
        // if changes go missing.
        while (handled < kChanges && clock.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Taken before the settling below, which therefore stays out of the reported time.
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        // Let the reloads the burst left run out before counting them.
        QElapsedTimer settle;
        settle.start();
        // 4 * 100 ms leaves room for about four backend ticks.
        while (settle.elapsed() < 4 * kLoadMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Overwritten by each iteration, so the last burst's count is the one reported.
        state.counters["reloads"] = loader.usageReloads() - reloadsBefore;
        if (handled < kChanges)
            state.SkipWithError("not every change arrived within 30 s");
    }
    loader.close();
}

} // namespace

BENCHMARK(BM_RealtimeBurst)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Sockets, timers and processEvents need the application object, so it comes before the
    // benchmarks.
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
