/*
 * Supplies the process-wide clock in two forms: one runs on QTimer and the system time, the other
 * on a list of entries that fires only while advance runs. Both hand out a ClockTimer whose
 * destruction stops the timer, so a caller keeps it for as long as it wants the callback. The
 * delay coroutine is built on startTimer and so follows whichever clock it is called on.
 */
#include "core/Clock.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

SystemClock g_systemClock;
Clock *g_clock = nullptr;

class Notifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

// QTimer holds its interval as an int of milliseconds (a longer std::chrono interval is cast, so 2^32 ms + 50 ms
// fires after 50 ms): a longer wait is made of pieces that fit.
constexpr qint64 kLongestPieceMs = std::numeric_limits<int>::max();

class QtClockTimer : public ClockTimer
{
public:
    QtClockTimer(std::chrono::milliseconds interval, bool repeat, QObject *context, std::function<void()> callback)
        : m_timer(new QTimer), m_intervalMs(std::max<qint64>(interval.count(), 0)), m_repeat(repeat)
    {
        if (m_intervalMs <= kLongestPieceMs) {
            m_timer->setSingleShot(!repeat);
            m_timer->setInterval(int(m_intervalMs));
            // The context is the receiver, so its destruction ends the connection; without one the
            // timer itself stands in as receiver.
            QObject::connect(m_timer, &QTimer::timeout, context ? context : m_timer, std::move(callback));
            m_timer->start();
            return;
        }
        m_callback = std::move(callback);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, context ? context : m_timer, [this]() { pieceDone(); });
        startPeriod();
    }
    // Deleting the QTimer also drops its connection, so the lambda holding this cannot run on a
    // destroyed object.
    ~QtClockTimer() override { delete m_timer; }
    void stop() override { m_timer->stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer->isActive(); }

private:
    void startPeriod()
    {
        m_leftMs = m_intervalMs;
        nextPiece();
    }

    // Starts the next stretch of a long wait: 5,000,000,000 ms runs as two pieces of 2,147,483,647
    // ms and one of 705,032,706 ms.
    void nextPiece()
    {
        const qint64 piece = std::min(m_leftMs, kLongestPieceMs);
        m_leftMs -= piece;
        m_timer->start(int(piece));
    }

    void pieceDone()
    {
        if (m_leftMs > 0) {
            nextPiece();
            return;
        }
        // The next period starts before the callback runs, so the time the callback takes does not
        // push it back.
        if (m_repeat)
            startPeriod();
        // The callback may drop this timer: nothing of it is touched afterwards.
        const std::function<void()> callback = m_callback;
        callback();
    }

    QTimer *m_timer;
    qint64 m_intervalMs;
    qint64 m_leftMs = 0;
    bool m_repeat;
    std::function<void()> m_callback;
};

} // namespace

QCoro::Task<> Clock::delay(std::chrono::milliseconds interval)
{
    auto notifier = std::make_unique<Notifier>();
    // Both locals live in the coroutine's frame, so the timer stays running through the wait;
    // declared second, it goes before the notifier.
    auto timer = startTimer(interval, false, notifier.get(), [n = notifier.get()]() { Q_EMIT n->fired(); });
    co_await qCoro(notifier.get(), &Notifier::fired);
}

Clock &Clock::instance()
{
    return g_clock ? *g_clock : g_systemClock;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock;
}

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

std::unique_ptr<ClockTimer> SystemClock::startTimer(std::chrono::milliseconds interval, bool repeat, QObject *context,
                                                    std::function<void()> callback)
{
    return std::make_unique<QtClockTimer>(interval, repeat, context, std::move(callback));
}

struct ManualClock::Entry
{
    qint64 due = 0;
    qint64 interval = 0;
    bool repeat = false;
    bool active = true;
    quint64 sequence = 0;
    QPointer<QObject> context;
    // Tells a timer that never had a context from one whose context has died, as the QPointer is
    // null in both cases.
    bool hasContext = false;
    std::function<void()> callback;
};

class ManualClock::Timer : public ClockTimer
{
public:
    explicit Timer(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    ~Timer() override { m_entry->active = false; }
    void stop() override { m_entry->active = false; }
    [[nodiscard]] bool isActive() const override { return m_entry->active; }

private:
    std::shared_ptr<Entry> m_entry;
};

ManualClock::ManualClock(qint64 startMs) : m_now(startMs) {}

ManualClock::~ManualClock()
{
    // Handles share the entries and may outlive the clock; after this they report inactive.
    for (auto &e : m_entries)
        e->active = false;
}

std::unique_ptr<ClockTimer> ManualClock::startTimer(std::chrono::milliseconds interval, bool repeat, QObject *context,
                                                    std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>();
    entry->interval = std::max<qint64>(interval.count(), 0);
    entry->due = m_now + entry->interval;
    entry->repeat = repeat;
    entry->sequence = m_sequence++;
    entry->context = context;
    entry->hasContext = context != nullptr;
    entry->callback = std::move(callback);
    m_entries.push_back(entry);
    return std::make_unique<Timer>(entry);
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_now + by.count();
    for (;;) {
        // Swept on every round, since the callback just run may have stopped timers or destroyed
        // contexts.
        std::erase_if(m_entries, [](const auto &e) { return !e->active || (e->hasContext && !e->context); });
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) {
            return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
        });
        if (next == m_entries.end() || (*next)->due > target)
            break;
        std::shared_ptr<Entry> entry = *next;
        // setNow may already have moved time past this due time, and the clock must not step back
        // here.
        m_now = std::max(m_now, entry->due);
        if (entry->repeat) {
            // A repeat of 0 ms moves on by 1 ms, so the loop still reaches target. With a 100 ms
            // repeat started at 0, advancing by 250 fires at 100 and 200 and leaves it due at 300.
            entry->due += std::max<qint64>(entry->interval, 1);
            entry->sequence = m_sequence++;
        } else {
            entry->active = false;
        }
        auto callback = entry->callback;
        callback();
        // Let whatever the timer resumed run up to its next wait before time moves on.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    m_now = target;
}

int ManualClock::pendingTimers() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto &e) { return e->active && (!e->hasContext || e->context); }));
}

#include "Clock.moc"
