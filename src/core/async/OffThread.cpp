/*
 * Keeps one process-wide job watcher behind a mutex, so it can be replaced while pool threads
 * announce their jobs.
 */
#include "core/async/OffThread.h"

#include <QThread>

#include <mutex>

namespace async {
namespace {

std::mutex g_watcherMutex;
JobWatcher g_watcher;

} // namespace

JobWatcher setJobWatcher(JobWatcher watcher)
{
    const std::lock_guard lock(g_watcherMutex);
    return std::exchange(g_watcher, std::move(watcher));
}

namespace off_thread_detail {

void announce(const char *name)
{
    // The copy is called after the lock is released, so a watcher may call setJobWatcher() itself
    // without a deadlock.
    JobWatcher watcher;
    {
        const std::lock_guard lock(g_watcherMutex);
        watcher = g_watcher;
    }
    if (watcher)
        watcher(name, QThread::currentThread());
}

} // namespace off_thread_detail
} // namespace async
