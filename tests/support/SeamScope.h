#pragma once

// A seam a test sets (a clock, a fake, an environment variable, the settings, any process-wide static) is put
// back when the scope ends, also when a failing check returns from the test function early, so the next test
// never starts on the last one's fake or on a pointer to an object already gone.
//
// A fixture may keep a scope as a member and assign a new one in each init(): the assignment puts the old seam
// back before the new one takes its place, so "what was there before" is always the state from before the first.

#include <QByteArray>

#include <functional>
#include <optional>
#include <utility>

class SeamScope
{
public:
    /// Sets the seam and answers what puts it back; run again when a member scope is replaced (see above).
    using Arm = std::function<std::function<void()>()>;

    SeamScope() = default;
    /// arm() now; what it answered when the scope ends.
    explicit SeamScope(Arm arm) : m_arm(std::move(arm)) { m_restore = m_arm(); }
    /// set() now, `restore` when the scope ends.
    SeamScope(std::function<void()> set, std::function<void()> restore)
        : SeamScope(Arm([set = std::move(set), restore = std::move(restore)]() {
              set();
              return restore;
          }))
    {
    }
    SeamScope(SeamScope &&other) noexcept
        : m_arm(std::exchange(other.m_arm, nullptr)), m_restore(std::exchange(other.m_restore, nullptr))
    {
    }
    SeamScope &operator=(SeamScope &&other) noexcept
    {
        if (this == &other)
            return *this;
        if (m_restore && other.m_restore) {
            // The newer seam was set on top of this one: take both off in the reverse order, then set the newer
            // one again on the state from before, which is what it will put back.
            other.restore();
            restore();
            m_arm = std::exchange(other.m_arm, nullptr);
            m_restore = m_arm();
            return *this;
        }
        restore();
        m_arm = std::exchange(other.m_arm, nullptr);
        m_restore = std::exchange(other.m_restore, nullptr);
        return *this;
    }
    SeamScope(const SeamScope &) = delete;
    SeamScope &operator=(const SeamScope &) = delete;
    ~SeamScope() { restore(); }

    /// Puts the seam back now; the end of the scope then does nothing.
    void restore()
    {
        if (auto restore = std::exchange(m_restore, nullptr))
            restore();
    }

    /// The environment variable `name` set to `value` (unset when nullopt) for the scope; the old value, or its
    /// absence, comes back after.
    [[nodiscard]] static SeamScope environment(const char *name, const std::optional<QByteArray> &value)
    {
        const auto put = [name](const std::optional<QByteArray> &v) {
            if (v)
                qputenv(name, *v);
            else
                qunsetenv(name);
        };
        return SeamScope(Arm([=]() -> std::function<void()> {
            const std::optional<QByteArray> before =
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
            put(value);
            return [=]() { put(before); };
        }));
    }

private:
    Arm m_arm;
    std::function<void()> m_restore;
};
