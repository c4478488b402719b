#pragma once

#include <QCoroTask>

#include <utility>

namespace async {

/// A task that has already finished: what an operation returns when it has nothing to wait for.
[[nodiscard]] inline QCoro::Task<> finishedTask()
{
    co_return;
}

/// A task that has already finished with value.
template<typename T> [[nodiscard]] QCoro::Task<T> finishedTask(T value)
{
    co_return std::move(value);
}

} // namespace async
