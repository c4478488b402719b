#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThread;

namespace async {

/// Told of every job offThread runs, on the job's own thread just before it runs: its name and that thread. Tests
/// set one to see that a decode or a read left the UI thread.
using JobWatcher = std::function<void(const char *name, QThread *thread)>;
/// Replaces the watcher (empty: none); what was there before is given back.
JobWatcher setJobWatcher(JobWatcher watcher);

namespace off_thread_detail {
void announce(const char *name);
} // namespace off_thread_detail

/// Runs work on the application's thread pool and completes with what it gives back on the thread that awaits
/// (the UI thread's event loop resumes the awaiting step); what work throws is thrown there. work takes plain
/// values it owns, copies made before the call, and touches no QObject and nothing of its caller's: the caller may
/// be gone when it ends, and its awaiting step checks that after the wait as after any other. name tells the job
/// to the watcher. The value must be copyable (it crosses in a QFuture). Hold the task in a local before the wait
/// when work holds anything with a destructor: GCC 12 destroys the temporaries of an awaited full-expression a
/// second time.
template<typename Work> QCoro::Task<std::invoke_result_t<Work>> offThread(const char *name, Work work)
{
    using T = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, name, work = std::move(work)]() mutable {
        off_thread_detail::announce(name);
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            // Rethrown by the awaiting step's co_await.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    if constexpr (std::is_void_v<T>)
        co_await future;
    else
        co_return co_await future;
}

} // namespace async
