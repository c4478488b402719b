#pragma once

// A seam a test sets (a clock, a fake, an environment variable, the settings, any process-wide static) is put
// back when the scope ends, also when a failing check returns from the test function early, so the next test
// never starts on the last one's fake or on a pointer to an object already gone.

#include <QByteArray>

#include <functional>
#include <optional>
#include <utility>

class SeamScope
{
public:
    SeamScope() = default;
    /// `restore` runs once, when the scope ends (or on restore()).
    explicit SeamScope(std::function<void()> restore) : m_restore(std::move(restore)) {}
    /// set() now, `restore` when the scope ends.
    SeamScope(const std::function<void()> &set, std::function<void()> restore) : m_restore(std::move(restore))
    {
        set();
    }
    SeamScope(SeamScope &&other) noexcept : m_restore(std::exchange(other.m_restore, nullptr)) {}
    SeamScope &operator=(SeamScope &&other) noexcept
    {
        if (this != &other) {
            restore();
            m_restore = std::exchange(other.m_restore, nullptr);
        }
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
        const std::optional<QByteArray> before =
            qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
        const auto put = [name](const std::optional<QByteArray> &v) {
            if (v)
                qputenv(name, *v);
            else
                qunsetenv(name);
        };
        return SeamScope([=]() { put(value); }, [=]() { put(before); });
    }

private:
    std::function<void()> m_restore;
};
