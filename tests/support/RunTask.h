#pragma once

// Runs a task to its end in a test and keeps what it gave or threw, whatever the exception's type.
// QCoro::waitFor never returns when the task throws, so the task is awaited by a coroutine of its own that records
// the outcome, and the test waits for that record within a real-time bound.

#include <QByteArray>
#include <QCoroTask>
#include <QDebug>
#include <QTest>

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <variant>

template<typename T>
struct TaskOutcome
{
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;

    /// The thrown error as E, or nothing (also when it threw something else).
    template<typename E> [[nodiscard]] std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
            // Another type: the caller asked about E only, and describe() names the other one.
        }
        return std::nullopt;
    }

    /// One line for a failing check: still running, succeeded, or what it threw.
    [[nodiscard]] QByteArray describe() const
    {
        if (!done)
            return "the task did not finish";
        if (!error)
            return "the task succeeded";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QByteArray("the task threw ") + typeName(typeid(e)) + ": " + e.what();
        } catch (...) {
            return "the task threw something that is not a std::exception";
        }
    }

private:
    static QByteArray typeName(const std::type_info &type)
    {
        int status = 0;
        char *readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        const QByteArray name = status == 0 && readable ? QByteArray(readable) : QByteArray(type.name());
        std::free(readable);
        return name;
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
        // Recording any exception is the point: the test reads it from the outcome. It is also logged, so a check
        // that expected a value shows in its log what came instead.
        out->error = std::current_exception();
    }
    out->done = true;
    if (out->error)
        qDebug().noquote() << "runTask:" << out->describe();
}
} // namespace run_task_detail

/// Starts the task and returns its outcome record, filled in when it ends. The record, not the caller, keeps the
/// task's end: the capturing coroutine runs on after this returns.
template<typename T>
std::shared_ptr<TaskOutcome<T>> startTask(QCoro::Task<T> task)
{
    auto out = std::make_shared<TaskOutcome<T>>();
    (void)run_task_detail::capture(std::move(task), out);
    return out;
}

/// Waits (in real time, at most `bound`) until a started task has ended; false when it has not.
template<typename T>
bool finishTask(const std::shared_ptr<TaskOutcome<T>> &out, std::chrono::milliseconds bound = std::chrono::seconds(15))
{
    return out->done || QTest::qWaitFor([&]() { return out->done; }, int(bound.count()));
}

/// Runs the task to its end (at most `bound` of real time); the outcome's `done` says whether it got there.
template<typename T>
TaskOutcome<T> runTask(QCoro::Task<T> task, std::chrono::milliseconds bound = std::chrono::seconds(20))
{
    auto out = startTask(std::move(task));
    (void)finishTask(out, bound);
    return *out;
}

/// The value of a task that must succeed, for helpers that hand it on (a channel call's answer): the bounded wait of
/// runTask in place of QCoro::waitFor, which waits for ever on a call nobody answers. A task that throws or hangs
/// stops the test program with what happened, as no value could stand for it.
template<typename T>
T awaitedValue(QCoro::Task<T> task, std::chrono::milliseconds bound = std::chrono::seconds(20))
{
    auto out = runTask(std::move(task), bound);
    if (!out.value)
        qFatal("%s", out.describe().constData());
    return std::move(*out.value);
}

// var = the value of the task expr; fails the test, naming what it threw, when it throws or hangs.
#define AWAIT(var, expr)                                                                                              \
    auto var##Outcome = startTask(expr);                                                                              \
    QVERIFY2(finishTask(var##Outcome) && var##Outcome->value, var##Outcome->describe().constData());                  \
    auto var = *var##Outcome->value

// var = the error of type E the task expr throws; fails the test when it succeeds, throws another type or hangs.
#define AWAIT_THROWN(E, var, expr)                                                                                    \
    auto var##Outcome = startTask(expr);                                                                              \
    QVERIFY2(finishTask(var##Outcome) && var##Outcome->template errorAs<E>(), var##Outcome->describe().constData());  \
    const E var = *var##Outcome->template errorAs<E>()

// The backend client's tests wait for its one error type; BackendError is the user's include.
#define AWAIT_ERROR(var, expr) AWAIT_THROWN(BackendError, var, expr)

// Waits for a started task and fails the test unless it threw a BackendError; var = that error.
#define AWAIT_STARTED_ERROR(var, pending)                                                                             \
    QVERIFY2(finishTask(pending) && pending->template errorAs<BackendError>(), pending->describe().constData());      \
    const BackendError var = *pending->template errorAs<BackendError>()
