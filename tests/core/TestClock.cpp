/*
 * Tests timers on both clocks: the manual one, whose timers fire only as advance() moves its time,
 * and the system one with an interval too long for QTimer. init() makes the manual clock the
 * shared instance, so a coroutine that awaits Clock::instance() is driven by it, and cleanup()
 * takes it away again. The last test builds its own SystemClock and waits in real time.
 */
#include "core/Clock.h"

#include "PositiveWait.h"

#include <QCoroTask>
#include <QTest>

using namespace std::chrono_literals;

class TestClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setInstance(&m_clock); }
    void cleanup() { Clock::setInstance(nullptr); }
    void timersFireInOrderAtTheirTimes();
    void delayResumesOnlyWhenTimeMoves();
    void stoppedOrOrphanedTimersStaySilent();
    void systemTimerLongerThanQtHolds_data();
    void systemTimerLongerThanQtHolds();

private:
    ManualClock m_clock;
};

void TestClock::timersFireInOrderAtTheirTimes()
{
    QList<qint64> firedAt;
    // The cases share one clock object and init() does not wind it back, so times are measured
    // from here.
    const qint64 start = m_clock.nowMs();
    auto poll = m_clock.startTimer(2000ms, true, nullptr, [&]() { firedAt << m_clock.nowMs() - start; });
    // Negated to tell the single shot from the repeating timer in one list. Each callback must see
    // its own due time, 4500 here, not the 6000 that advance() is heading for.
    auto once = m_clock.startTimer(4500ms, false, nullptr, [&]() { firedAt << -(m_clock.nowMs() - start); });
    m_clock.advance(6000ms);
    QCOMPARE(firedAt, (QList<qint64>{2000, 4000, -4500, 6000}));
    QCOMPARE(m_clock.nowMs() - start, 6000);
}

void TestClock::delayResumesOnlyWhenTimeMoves()
{
    bool resumed = false;
    auto task = [&]() -> QCoro::Task<> {
        co_await Clock::instance().delay(300s);
        resumed = true;
    }();
    // The delay waits on the manual clock alone: its timer armed there, and whatever the event loop holds run.
    QCOMPARE(m_clock.pendingTimers(), 1);
    positive_wait::drainPostedEvents();
    QVERIFY(!resumed);
    // One second short of the 300, so the next step shows that the delay ends exactly when due.
    m_clock.advance(299s);
    QVERIFY(!resumed);
    m_clock.advance(1s);
    QVERIFY(resumed);
}

void TestClock::stoppedOrOrphanedTimersStaySilent()
{
    int fired = 0;
    auto stopped = m_clock.startTimer(10ms, true, nullptr, [&]() { ++fired; });
    stopped->stop();
    auto *context = new QObject;
    auto orphan = m_clock.startTimer(10ms, true, context, [&]() { ++fired; });
    delete context;
    {
        // The handle owns the timer: leaving this scope destroys it, the third way to end a timer
        // after stop() and the deletion of its context.
        auto dropped = m_clock.startTimer(10ms, true, nullptr, [&]() { ++fired; });
    }
    m_clock.advance(100ms);
    QCOMPARE(fired, 0);
    // The ended timers must be gone from the clock, not merely silent.
    QCOMPARE(m_clock.pendingTimers(), 0);
}

// QTimer keeps an int of milliseconds; a renewal due in 50 days must not fire after 50 ms.
void TestClock::systemTimerLongerThanQtHolds_data()
{
    QTest::addColumn<qint64>("intervalMs");
    QTest::addColumn<bool>("repeat");
    QTest::newRow("2^32 ms + 50 ms (50 days) would fire after 50 ms") << (qint64(1) << 32) + 50 << false;
    QTest::newRow("a repeating one likewise") << (qint64(1) << 32) + 50 << true;
}

void TestClock::systemTimerLongerThanQtHolds()
{
    QFETCH(qint64, intervalMs);
    QFETCH(bool, repeat);
    SystemClock clock;
    int fired = 0;
    auto longTimer = clock.startTimer(std::chrono::milliseconds(intervalMs), repeat, nullptr, [&]() { ++fired; });
    bool shortFired = false;
    // Measures the wait: when this one fires after 300 ms, a long timer wrongly cut to 50 ms would
    // already have fired.
    auto shortTimer = clock.startTimer(300ms, false, nullptr, [&]() { shortFired = true; });
    QVERIFY(longTimer->isActive());
    QTRY_VERIFY(shortFired);
    QCOMPARE(fired, 0);
    QVERIFY(longTimer->isActive());
}

QTEST_GUILESS_MAIN(TestClock)
#include "TestClock.moc"
