#pragma once

#include "core/Clock.h"
#include "core/async/Completion.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace async {

template<typename T> using ValueOf = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

namespace within_limit_detail {

// Shared by the task's runner and the waiter, so whichever ends last frees it. The limit's timer lives here too,
// so it is never destroyed from inside its own callback (the waiter resumes, and may end, right in it).
template<typename T> struct Race
{
    QObject timerContext;
    Completion<> settled;
    std::optional<ValueOf<T>> value;
    std::exception_ptr error;
    std::unique_ptr<ClockTimer> limit;
};

template<typename T> QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    std::optional<ValueOf<T>> value;
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            value.emplace();
        } else {
            ValueOf<T> result = co_await std::move(task);
            value.emplace(std::move(result));
        }
    } catch (...) {
        // Carried over to the waiter, which rethrows it unchanged.
        error = std::current_exception();
    }
    if (race->settled.isDone())
        co_return;  // the limit came first; this result is nobody's
    race->value = std::move(value);
    race->error = error;
    race->settled.complete();
}

} // namespace within_limit_detail

/// The task's value, or nothing when limit (on the Clock) passes first. Throws whatever the task throws, when it
/// throws before the limit. A task that loses runs on unheard (a QCoro task cannot be stopped) and its result,
/// value or failure, is dropped.
template<typename T>
QCoro::Task<std::optional<ValueOf<T>>> withinLimit(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    using namespace within_limit_detail;
    auto race = std::make_shared<Race<T>>();
    // Kept while the waiter listens; when the limit wins, it is let go and finishes on its own.
    QCoro::Task<> runner = runInto(std::move(task), race);
    if (!race->settled.isDone()) {
        race->limit = Clock::instance().startTimer(limit, false, &race->timerContext,
                                                   [raw = race.get()]() { raw->settled.complete(); });
        co_await race->settled.wait();
    }
    if (race->value)
        co_return std::move(race->value);
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::nullopt;
}

} // namespace async
