// From a program's start to its first drawn frame: the host (with the app it loads) beside a bare Qt window of
// the same size started the same way, so the ratio says what the host and the app add to Qt's own start.
// The frame is Qt's first flush of a top-level window to the screen, which Qt itself reports on its widget
// painting log; neither program is changed to be measured. On an X server (scripts/bench --xvfb) a second case
// times the start to the window's mapping, as the X server reports it to a client watching the root window:
// the moment the window can appear on screen at all. Each start gets a fresh home and runtime folder, so no
// single-instance claim or settings file of an earlier start is found. The runtime folder lies in memory, as a
// desktop session's does (the login manager mounts it), so a lock file there costs no flush to the disk.
#include "RunBenchmarks.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kStartLimitMs = 30'000;
// Counted starts of each program in a case (one uncounted pair comes first).
constexpr int kPairs = 15;

enum class Until { FirstFrame, Mapped };

// A client of the X server that DISPLAY names, told of every window mapped on the root window from now on.
class MapWatch
{
public:
    MapWatch() : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        if (xcb_connection_has_error(m_connection.get()))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(m_connection.get(), screen->root, XCB_CW_EVENT_MASK, &mask);
        if (xcb_generic_error_t *error = xcb_request_check(m_connection.get(), cookie)) {
            free(error);
            return;
        }
        m_ready = true;
    }
    [[nodiscard]] bool ready() const { return m_ready; }

    /// Waits up to `ms` for a map of a top-level window; true when one came.
    bool waitForMap(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection.get())) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                free(event);
                if (mapped)
                    return true;
            }
            pollfd fd{xcb_get_file_descriptor(m_connection.get()), POLLIN, 0};
            ::poll(&fd, 1, int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return false;
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    bool m_ready = false;
};

// A fresh runtime folder in memory, where /dev/shm is there to hold it, else under the fresh home.
QString runtimeFolder(const QTemporaryDir &home, std::unique_ptr<QTemporaryDir> &inMemory)
{
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        inMemory = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/velmora-bench-XXXXXX"));
        if (inMemory->isValid())
            return inMemory->path();
    }
    const QString folder = home.filePath(QStringLiteral("XDG_RUNTIME_DIR"));
    QDir().mkpath(folder);
    return folder;
}

QProcessEnvironment freshEnvironment(const QTemporaryDir &home, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

// Milliseconds from start() to the first flushed frame (or the window's mapping); negative when the program ended
// or stayed dark.
double startUntil(const QString &program, Until until, QString *failure)
{
    QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        QDir(home.path()).mkpath(QString::fromLatin1(name));
    std::unique_ptr<QTemporaryDir> inMemory;
    const QString runtime = runtimeFolder(home, inMemory);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::unique_ptr<MapWatch> maps;
    if (until == Until::Mapped) {
        maps = std::make_unique<MapWatch>();
        if (!maps->ready()) {
            *failure = QStringLiteral("no X server to watch (run under scripts/bench --xvfb)");
            return -1;
        }
    }
    QProcess process;
    QProcessEnvironment env = freshEnvironment(home, runtime);
    if (maps) {
        // Nothing is read from the program: its log is neither asked for nor kept.
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer clock;
    clock.start();
    process.start();
    QByteArray pending;
    double elapsed = -1;
    const QDeadlineTimer deadline(kStartLimitMs);
    if (maps) {
        if (maps->waitForMap(kStartLimitMs))
            elapsed = double(clock.nsecsElapsed()) / 1e6;
    }
    while (!maps && elapsed < 0 && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            continue;
        pending += process.readAllStandardError();
        qsizetype newline;
        while (elapsed < 0 && (newline = pending.indexOf('\n')) >= 0) {
            if (pending.left(newline).contains("qt.widgets.painting: Flushing"))
                elapsed = double(clock.nsecsElapsed()) / 1e6;
            pending.remove(0, newline + 1);
        }
    }
    if (elapsed < 0 && maps)
        *failure = QStringLiteral("%1 mapped no window within %2 ms").arg(program).arg(kStartLimitMs);
    else if (elapsed < 0)
        *failure = process.state() == QProcess::NotRunning
                       ? QStringLiteral("%1 ended before drawing (exit %2)").arg(program).arg(process.exitCode())
                       : QStringLiteral("%1 drew nothing within %2 ms").arg(program).arg(kStartLimitMs);
    process.kill();
    process.waitForFinished(5000);
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The host and the bare window started by turns, each pair in the other order than the one before, so a change of
// the machine's load falls on both alike; a pair first warms the disk cache for both and is not counted. Each side
// is its median start (a start the scheduler held back once moves a mean, not the median), the ratio theirs.
void BM_Interleaved(benchmark::State &state, Until until)
{
    const QString host = QString::fromUtf8(VELMORA_HOST_BINARY);
    const QString bare = QString::fromUtf8(VELMORA_BARE_WINDOW_BINARY);
    for (auto _ : state) {
        std::vector<double> hostMs;
        std::vector<double> bareMs;
        for (int pair = 0; pair <= kPairs; ++pair) {
            const bool hostFirst = pair % 2 == 0;
            for (const bool isHost : {hostFirst, !hostFirst}) {
                QString failure;
                const double ms = startUntil(isHost ? host : bare, until, &failure);
                if (ms < 0) {
                    state.SkipWithError(failure.toUtf8().constData());
                    return;
                }
                if (pair > 0)
                    (isHost ? hostMs : bareMs).push_back(ms);
            }
        }
        const double hostMedian = median(hostMs);
        const double bareMedian = median(bareMs);
        state.SetIterationTime(hostMedian / 1000);
        state.counters["host_ms"] = hostMedian;
        state.counters["bare_ms"] = bareMedian;
        state.counters["ratio"] = hostMedian / bareMedian;
        state.counters["starts"] = double(hostMs.size());
    }
}

void BM_FirstFrame(benchmark::State &state)
{
    BM_Interleaved(state, Until::FirstFrame);
}

void BM_MappedWindow(benchmark::State &state)
{
    BM_Interleaved(state, Until::Mapped);
}

} // namespace

BENCHMARK(BM_FirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);  // QProcess reaps its children through the application's machinery
    // Offscreen windows are never mapped: this one only on an X server.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        benchmark::RegisterBenchmark("BM_MappedWindow", BM_MappedWindow)
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    return runBenchmarks(argc, argv);
}
