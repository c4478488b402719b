// The idle workspace: the demo account signed in against the devbackend, the workspace open with its refresh,
// device check, realtime channel and all, and nobody touching it. Reports the process's CPU time over a minute
// as a share of one core (cpu_percent); the target is below 0.5 %, which leaves no room for busy polling or
// timers that wake more often than their work needs. The devbackend runs in its own process and is not counted.
#include "core/Settings.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/backend/BackendClient.h"
#include "widgets/OverlayHost.h"

#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "RunBenchmarks.h"
#include "RunTask.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kSettleMs = 5'000;    // the opening loads and the realtime join
constexpr int kIdleMs = 60'000;

// Runs the event loop for ms without waking it in between: QTest::qWait polls every 10 ms, which alone would
// cost more than what is measured.
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_IdleWorkspace(benchmark::State &state)
{
    DevBackendLauncher backend;
    if (!backend.started()) {
        state.SkipWithError(backend.startError().toUtf8().constData());
        return;
    }
    FakeHost host;
    BackendClient client(backend.baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(&client);
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(QStringLiteral("demo@velmora.example"),
                                                                      QStringLiteral("velmora1234")));
    if (!signedIn.value || !signedIn.value->user) {
        state.SkipWithError("the demo sign-in failed");
        DesktopAuthService::setClientForTesting(nullptr);
        return;
    }
    for (auto _ : state) {
        QWidget page;
        page.resize(1450, 890);
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *screen = new DesktopWorkspaceScreen(*signedIn.value->user, {});
        layout->addWidget(screen);
        new OverlayHost(&page);
        page.show();
        idleFor(kSettleMs);
        const double before = processCpuSeconds();
        idleFor(kIdleMs);
        const double cpu = processCpuSeconds() - before;
        state.SetIterationTime(kIdleMs / 1000.0);
        state.counters["cpu_percent"] = cpu / (kIdleMs / 1000.0) * 100.0;
        screen->closeWorkspace();
    }
    DesktopSingleDeviceGuard::instance().stop();
    QTest::qWait(50);
    DesktopAuthService::setClientForTesting(nullptr);
}

} // namespace

BENCHMARK(BM_IdleWorkspace)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELMORA_BIN_DIR"))
        qputenv("VELMORA_BIN_DIR", VELMORA_BIN_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("VELMORA_SOURCE_DIR"))
        qputenv("VELMORA_SOURCE_DIR", VELMORA_SOURCE_DIR_DEFAULT);
    return runBenchmarks(argc, argv);
}
