#pragma once

// A case measured in a fresh run of the benchmark program itself, so that its memory, its threads and its caches
// are its own and not what the cases before it left behind: the parent starts the program again with
// --velmora-case=NAME in a home of its own (its caches, its settings, its downloaded audio), and the child prints
// its counters as one line the parent reads.
//
//     int main(int argc, char **argv) {
//         QApplication app(argc, argv);
//         if (const auto name = bench_child::caseOf(argc, argv))
//             return runCase(*name);                        // ends with bench_child::report(...) or fail(...)
//         return runBenchmarks(argc, argv);                 // whose cases call bench_child::run(name)
//     }

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace bench_child {

inline constexpr char kArgument[] = "--velmora-case=";
inline constexpr char kResult[] = "VELMORA_RESULT ";
inline constexpr char kFailure[] = "VELMORA_FAILURE ";

/// The case this run of the program is the child for, when it is one.
inline std::optional<QString> caseOf(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (const QByteArray arg(argv[i]); arg.startsWith(kArgument))
            return QString::fromUtf8(arg.mid(int(sizeof(kArgument)) - 1));
    return std::nullopt;
}

/// The child's counters, for the parent; the child's exit code.
inline int report(const QJsonObject &counters)
{
    std::printf("%s%s\n", kResult, QJsonDocument(counters).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

/// Why the child could not measure its case; the child's exit code.
inline int fail(const QString &why)
{
    std::printf("%s%s\n", kFailure, why.toUtf8().constData());
    std::fflush(stdout);
    return 1;
}

struct Result
{
    QJsonObject counters;
    QString error;
};

/// Runs the program again for `name` in a fresh home and waits up to `bound` for its counters.
inline Result run(const QString &name, std::chrono::milliseconds bound)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(folder));
        QDir().mkpath(path);
        env.insert(QString::fromLatin1(folder), path);
    }
    // The roaming folder of the local corrections falls back to the home's configuration folder.
    env.remove(QStringLiteral("APPDATA"));
    env.remove(QStringLiteral("USERPROFILE"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kArgument) + name});
    if (!child.waitForStarted())
        return {{}, QStringLiteral("the case %1 did not start").arg(name)};
    if (!child.waitForFinished(int(bound.count()))) {
        child.kill();
        child.waitForFinished(5000);
        return {{}, QStringLiteral("the case %1 did not end within %2 s").arg(name).arg(bound.count() / 1000)};
    }
    Result result;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(kResult))
            result.counters = QJsonDocument::fromJson(line.mid(int(sizeof(kResult)) - 1)).object();
        else if (line.startsWith(kFailure))
            result.error = QString::fromUtf8(line.mid(int(sizeof(kFailure)) - 1));
    }
    if (result.counters.isEmpty() && result.error.isEmpty())
        result.error = QStringLiteral("the case %1 ended (exit %2) without a result").arg(name).arg(child.exitCode());
    return result;
}

/// The result's numbers as the benchmark's counters; false, with the run marked failed, when there are none.
inline bool apply(benchmark::State &state, const Result &result)
{
    if (!result.error.isEmpty()) {
        state.SkipWithError(result.error.toUtf8().constData());
        return false;
    }
    for (auto it = result.counters.constBegin(); it != result.counters.constEnd(); ++it)
        if (it->isDouble())
            state.counters[it.key().toStdString()] = it->toDouble();
    if (const QString label = result.counters.value(QStringLiteral("label")).toString(); !label.isEmpty())
        state.SetLabel(label.toStdString());
    return true;
}

} // namespace bench_child
