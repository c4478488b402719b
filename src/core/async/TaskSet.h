#pragma once

#include <QCoroTask>

#include <utility>
#include <vector>

namespace async {

/// The tasks an object started without awaiting them, kept by that object instead of being dropped where they
/// started. Never throws; a task's own failure is its own business (each catches what it can word), and what
/// escapes one is dropped with it.
///
/// A QCoro task cannot be stopped from outside: when the set goes, a task still waiting runs on to its next
/// guard (the QPointer every step checks after a wait) and ends there, touching nothing of the owner.
class TaskSet
{
public:
    TaskSet() = default;
    TaskSet(const TaskSet &) = delete;
    TaskSet &operator=(const TaskSet &) = delete;

    /// Keeps task (already started: QCoro tasks run at once up to their first wait). Finished ones are let go.
    void start(QCoro::Task<> task);
    /// The same for a task whose value nobody reads (a dialog nobody waits for).
    template<typename T> void start(QCoro::Task<T> task) { start(dropValue(std::move(task))); }
    /// How many kept tasks have not finished yet.
    [[nodiscard]] int running() const;

private:
    template<typename T> static QCoro::Task<> dropValue(QCoro::Task<T> task) { (void)co_await std::move(task); }
    void prune();
    std::vector<QCoro::Task<>> m_tasks;
};

} // namespace async
