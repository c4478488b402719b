#pragma once

// Runs an app task to its end in a test and keeps what it gave or threw. (QCoro::waitFor never returns when the
// task throws.) The wait is bounded in real time.

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

template<typename T>
struct TaskOutcome
{
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;

    /// The thrown error as E, or nothing.
    template<typename E> [[nodiscard]] std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

namespace run_task_detail {
template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value.emplace();
        } else {
            out->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}
} // namespace run_task_detail

/// Starts the task and returns its outcome record, filled in when it ends.
template<typename T>
std::shared_ptr<TaskOutcome<T>> startTask(QCoro::Task<T> task)
{
    auto out = std::make_shared<TaskOutcome<T>>();
    (void)run_task_detail::capture(std::move(task), out);
    return out;
}

/// Runs the task to its end (at most timeoutMs of real time).
template<typename T>
TaskOutcome<T> runTask(QCoro::Task<T> task, int timeoutMs = 20'000)
{
    auto out = startTask(std::move(task));
    (void)QTest::qWaitFor([&]() { return out->done; }, timeoutMs);
    return *out;
}
