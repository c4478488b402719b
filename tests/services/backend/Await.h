#pragma once

#include "services/backend/BackendError.h"

#include <QCoroTask>
#include <QTest>

#include <memory>
#include <optional>
#include <variant>

// Runs client tasks to their end in a test. QCoro::waitFor never returns when the task throws, so the outcome
// is caught in a coroutine of its own and waited for with a real-time bound.
namespace await {

template <typename T>
struct Outcome
{
    bool done = false;
    std::optional<T> value;
    std::optional<BackendError> error;
};

template <typename T>
using OutcomeOf = Outcome<std::conditional_t<std::is_void_v<T>, std::monostate, T>>;

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<OutcomeOf<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value.emplace();
        } else {
            out->value.emplace(co_await std::move(task));
        }
    } catch (const BackendError &error) {
        out->error.emplace(error);
    }
    out->done = true;
}

/// Starts watching a task that is already running.
template <typename T>
std::shared_ptr<OutcomeOf<T>> start(QCoro::Task<T> task)
{
    auto out = std::make_shared<OutcomeOf<T>>();
    capture<T>(std::move(task), out);
    return out;
}

/// Waits (in real time, at most timeoutMs) until the task has finished.
template <typename Out>
bool finish(const std::shared_ptr<Out> &out, int timeoutMs = 15'000)
{
    return out->done || QTest::qWaitFor([&]() { return out->done; }, timeoutMs);
}

template <typename Out>
QByteArray describe(const std::shared_ptr<Out> &out)
{
    if (!out->done)
        return "the task did not finish";
    if (out->error)
        return "the task failed: " + out->error->message().toUtf8();
    return "the task succeeded";
}

} // namespace await

// var = the value of the task expr; fails the test when it fails or hangs.
#define AWAIT(var, expr)                                                                                              \
    auto var##Outcome = await::start(expr);                                                                           \
    QVERIFY2(await::finish(var##Outcome) && var##Outcome->value, await::describe(var##Outcome).constData());          \
    auto var = *var##Outcome->value

// var = the BackendError the task expr fails with; fails the test when it succeeds or hangs.
#define AWAIT_ERROR(var, expr)                                                                                        \
    auto var##Outcome = await::start(expr);                                                                           \
    QVERIFY2(await::finish(var##Outcome) && var##Outcome->error, await::describe(var##Outcome).constData());          \
    const BackendError var = *var##Outcome->error

// Waits for a started task and fails the test unless it failed; var = its error.
#define AWAIT_STARTED_ERROR(var, pending)                                                                             \
    QVERIFY2(await::finish(pending) && pending->error, await::describe(pending).constData());                         \
    const BackendError var = *pending->error
