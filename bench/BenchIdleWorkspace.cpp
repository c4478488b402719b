// The idle workspace: the demo account signed in against the devbackend, the workspace open with its refresh,
// device check, realtime channel and all, and nobody touching it. Reports the process's CPU time over a minute
// as a share of one core (cpu_percent) and its resident memory at the end (rss_mb), on the twelve demo recordings
// and on a seed of 100 recordings with their AI rows; the targets are below 0.3 % and 0.5 %, which leaves no room
// for busy polling, timers that wake more often than their work needs, or a refresh that redraws what it read
// again. A bare Qt window's resident memory, started as a program of its own, is the yardstick for rss_mb. The
// devbackend runs in its own process and is not counted.
#include "core/Settings.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "features/workspace/presentation/WorkspaceBody.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/backend/BackendClient.h"
#include "widgets/OverlayHost.h"

#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "RunBenchmarks.h"
#include "RunTask.h"
#include "ThreadTimes.h"
#include "WorkspaceSeed.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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

// The demo seed with the demo account's recordings made up to 100 (WorkspaceSeed.h), written into dir; its path.
QString hundredRecordingsSeed(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("seed-100.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(workspace_seed::hundred().dump())) < 0)
        return {};
    return path;
}

using thread_times::residentMb;

void BM_IdleWorkspace(benchmark::State &state, bool hundred)
{
    QTemporaryDir seedDir;
    QStringList arguments;
    if (hundred) {
        const QString seed = hundredRecordingsSeed(seedDir);
        if (seed.isEmpty()) {
            state.SkipWithError("the seed of 100 recordings could not be written");
            return;
        }
        arguments = {QStringLiteral("--seed"), seed};
    }
    DevBackendLauncher backend(arguments);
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
        state.counters["rss_mb"] = residentMb();
        state.counters["recordings"] = double(screen->body()->findChildren<RecordingCard *>().size());  // the list's cards
        screen->closeWorkspace();
    }
    DesktopSingleDeviceGuard::instance().stop();
    QTest::qWait(50);
    DesktopAuthService::setClientForTesting(nullptr);
}

} // namespace

// The yardstick for rss_mb: a bare Qt window, started as a program of its own, a few seconds after it showed.
void BM_BareWindowResident(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess bare;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        bare.setProcessEnvironment(env);
        bare.start(QStringLiteral(VELMORA_BARE_WINDOW_BINARY));
        if (!bare.waitForStarted()) {
            state.SkipWithError("the bare window did not start");
            return;
        }
        idleFor(kSettleMs);
        state.counters["rss_mb"] = residentMb(QString::number(bare.processId()));
        state.SetIterationTime(kSettleMs / 1000.0);
        bare.kill();
        bare.waitForFinished(5000);
    }
}

BENCHMARK_CAPTURE(BM_IdleWorkspace, demo_12, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleWorkspace, seed_100, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BareWindowResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELMORA_BIN_DIR"))
        qputenv("VELMORA_BIN_DIR", VELMORA_BIN_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("VELMORA_SOURCE_DIR"))
        qputenv("VELMORA_SOURCE_DIR", VELMORA_SOURCE_DIR_DEFAULT);
    return runBenchmarks(argc, argv);
}
