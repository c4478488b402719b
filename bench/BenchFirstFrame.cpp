// From a program's start to its first drawn frame: the host (with the app it loads) beside a bare Qt window of
// the same size started the same way, so the ratio says what the host and the app add to Qt's own start.
// The frame is Qt's first flush of a top-level window to the screen, which Qt itself reports on its widget
// painting log; neither program is changed to be measured. Each start gets a fresh home and runtime folder, so no
// single-instance claim or settings file of an earlier start is found.
#include "RunBenchmarks.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kStartLimitMs = 30'000;

QProcessEnvironment freshEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    return env;
}

// Milliseconds from start() to the first flushed frame; negative when the program ended or stayed dark.
double startToFirstFrame(const QString &program, QString *failure)
{
    QTemporaryDir home;
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        QDir(home.path()).mkpath(QString::fromLatin1(name));
    QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")), QFileDevice::ReadOwner
                                                                              | QFileDevice::WriteOwner
                                                                              | QFileDevice::ExeOwner);
    QProcess process;
    process.setProcessEnvironment(freshEnvironment(home));
    process.setProgram(program);
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer clock;
    clock.start();
    process.start();
    QByteArray pending;
    double elapsed = -1;
    const QDeadlineTimer deadline(kStartLimitMs);
    while (elapsed < 0 && !deadline.hasExpired() && process.state() != QProcess::NotRunning) {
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
    if (elapsed < 0)
        *failure = process.state() == QProcess::NotRunning
                       ? QStringLiteral("%1 ended before drawing (exit %2)").arg(program).arg(process.exitCode())
                       : QStringLiteral("%1 drew nothing within %2 ms").arg(program).arg(kStartLimitMs);
    process.kill();
    process.waitForFinished(5000);
    return elapsed;
}

void BM_FirstFrame(benchmark::State &state, const char *program)
{
    for (auto _ : state) {
        QString failure;
        const double ms = startToFirstFrame(QString::fromUtf8(program), &failure);
        if (ms < 0) {
            state.SkipWithError(failure.toUtf8().constData());
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_FirstFrame, host, VELMORA_HOST_BINARY)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, bare_qt_window, VELMORA_BARE_WINDOW_BINARY)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);  // QProcess reaps its children through the application's machinery
    return runBenchmarks(argc, argv);
}
