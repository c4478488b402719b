#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// Time for everything that waits: timers, delays, time-outs and polls. The app uses one process-wide clock;
// tests put a ManualClock in its place and move time by hand, so a 300 s poll runs in milliseconds.
class ClockTimer
{
public:
    virtual ~ClockTimer() = default;
    /// Stops the timer; its callback does not run again.
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual qint64 nowMs() const = 0;  // milliseconds since the epoch
    [[nodiscard]] QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    /// Runs callback after interval (once, or every interval while repeat). Destroying the timer stops it;
    /// the callback also stops when context is destroyed.
    [[nodiscard]] virtual std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeat,
                                                                 QObject *context, std::function<void()> callback) = 0;

    /// Completes after interval.
    [[nodiscard]] QCoro::Task<> delay(std::chrono::milliseconds interval);

    [[nodiscard]] static Clock &instance();
    /// Replaces the process-wide clock (tests); nullptr restores the system clock. The caller keeps ownership.
    static void setInstance(Clock *clock);
};

// The real clock: QTimer and the system time.
class SystemClock : public Clock
{
public:
    [[nodiscard]] qint64 nowMs() const override;
    [[nodiscard]] std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeat,
                                                         QObject *context, std::function<void()> callback) override;
};

// A clock that moves only when told. Due timers fire in time order, each at its own due time.
class ManualClock : public Clock
{
public:
    explicit ManualClock(qint64 startMs = 1'767'225'600'000);  // 2026-01-01T00:00:00Z
    ~ManualClock() override;

    [[nodiscard]] qint64 nowMs() const override { return m_now; }
    [[nodiscard]] std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeat,
                                                         QObject *context, std::function<void()> callback) override;

    /// Moves time forward, firing every timer that falls due on the way; coroutines resumed by a timer run
    /// before the next one fires.
    void advance(std::chrono::milliseconds by);
    void setNow(qint64 ms) { m_now = ms; }
    [[nodiscard]] int pendingTimers() const;

private:
    struct Entry;
    class Timer;
    std::vector<std::shared_ptr<Entry>> m_entries;
    qint64 m_now;
    quint64 m_sequence = 0;
};
