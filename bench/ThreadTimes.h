#pragma once

// What each thread of this process has run, read from /proc (the scheduler's nanoseconds, not the 10 ms ticks of
// getrusage), and the shares of one core that groups of threads took between two readings. The groups are the
// program's own (the UI thread and Qt's pool threads, whose work the program itself sets), the media stack's
// (GStreamer's streaming threads and its GLib loops: they decode and play whatever the program does), and the rest
// (Qt's network, D-Bus and display threads).

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>

#include <time.h>
#include <unistd.h>

namespace thread_times {

struct Thread
{
    QString name;
    qint64 ns = 0;
};

/// Every thread alive now, by its id.
inline QHash<qint64, Thread> read()
{
    QHash<qint64, Thread> out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile sched(tasks.filePath(tid + QStringLiteral("/schedstat")));
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!sched.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        out.insert(tid.toLongLong(), {QString::fromUtf8(comm.readAll()).trimmed(),
                                      sched.readAll().split(' ').value(0).toLongLong()});
    }
    return out;
}

enum class Group { Ui, Pool, Media, Other };

/// Qt names its own threads; GStreamer names its streaming threads after their element and pad ("aqueue:src"),
/// and GLib its loops ("gmain", "gdbus").
inline Group groupOf(qint64 tid, const QString &name)
{
    if (tid == qint64(::getpid()))
        return Group::Ui;
    if (name == QLatin1String("Thread (pooled)"))
        return Group::Pool;
    if (name.contains(u':') || name.startsWith(QLatin1String("gst")) || name == QLatin1String("gmain")
        || name == QLatin1String("gdbus") || name.startsWith(QLatin1String("pool-")) || name.contains(QLatin1String("pulse"))
        || name.contains(QLatin1String("alsa")) || name.startsWith(QLatin1String("task")))
        return Group::Media;
    return Group::Other;
}

/// Shares of one core, in percent, between two readings `seconds` apart; a thread that ended in between is
/// counted up to its last reading, one that began counts from zero.
struct Shares
{
    double ui = 0, pool = 0, media = 0, other = 0;
    QStringList busiest;  // "name=percent" of the threads that took the most, for a look at who it was

    [[nodiscard]] double own() const { return ui + pool; }
};

inline Shares between(const QHash<qint64, Thread> &before, const QHash<qint64, Thread> &after, double seconds)
{
    Shares s;
    QList<std::pair<double, QString>> each;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const qint64 start = before.contains(it.key()) ? before.value(it.key()).ns : 0;
        const double percent = double(it->ns - start) / 1e9 / seconds * 100.0;
        switch (groupOf(it.key(), it->name)) {
        case Group::Ui: s.ui += percent; break;
        case Group::Pool: s.pool += percent; break;
        case Group::Media: s.media += percent; break;
        case Group::Other: s.other += percent; break;
        }
        each.append({percent, it->name});
    }
    std::sort(each.begin(), each.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qsizetype i = 0; i < std::min<qsizetype>(each.size(), 6); ++i)
        s.busiest << QStringLiteral("%1=%2").arg(each[i].second).arg(each[i].first, 0, 'f', 2);
    return s;
}

/// The calling thread's own CPU time.
inline std::chrono::nanoseconds thisThread()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

/// The machine's load average over the last minute, as /proc/loadavg tells it.
inline double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

/// Resident memory in MB of a process (the calling one for "self"), from /proc/<pid>/status.
inline double residentMb(const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace thread_times
