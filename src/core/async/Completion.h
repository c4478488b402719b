#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace async {

// Raised once when a completion is settled; awaited by every waiter of that completion.
class CompletionSignal : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

/// A result that arrives once and can be awaited any number of times, before or after it arrived.
/// The first complete() wins; later ones are ignored. Never throws.
///
/// A waiter shares the state with the completion, so dropping the Completion before it is settled leaves its
/// waiters suspended (they are freed with their owners) rather than resuming them into a result nobody gave.
template<typename T = void> class Completion
{
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    Completion() : m_state(std::make_shared<State>()) {}

    /// Settles it with value (for Completion<void>, with no argument). Returns false when it was settled already.
    template<typename... Args> bool complete(Args &&...value)
    {
        if (m_state->value)
            return false;
        m_state->value.emplace(std::forward<Args>(value)...);
        Q_EMIT m_state->signal.settled();
        return true;
    }

    [[nodiscard]] bool isDone() const { return m_state->value.has_value(); }

    /// The value, at once when it is settled already.
    [[nodiscard]] QCoro::Task<T> wait() const { return waitOn(m_state); }

private:
    struct State
    {
        CompletionSignal signal;
        std::optional<Value> value;
    };
    // A static coroutine with the state as its parameter: the frame keeps its own copy, not a `this` that
    // may be gone when it resumes.
    static QCoro::Task<T> waitOn(std::shared_ptr<State> state)
    {
        if (!state->value) {
            co_await qCoro(&state->signal, &CompletionSignal::settled);
        }
        if constexpr (!std::is_void_v<T>) {
            // A copy for each waiter: QCoro's promise moves from any non-const lvalue given to co_return, so
            // `co_return *state->value` would empty the value for the next waiter.
            T copy = *state->value;
            co_return copy;
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace async
