/*
 * Races a task against a 1000 ms limit on a ManualClock, which moves only when the test advances
 * it, so the order of calls decides the winner and not the speed of the machine. withinLimit()
 * ends in one of three ways: an optional with the answer, an empty optional when the limit came
 * first, or the task's own exception.
 */
#include "core/Clock.h"
#include "core/async/Completion.h"
#include "core/async/WithinLimit.h"

#include "RunTask.h"

#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A task that waits for the test's answer; it throws instead of answering when told to.
QCoro::Task<int> heldOpen(async::Completion<int> answer, bool throws)
{
    const int value = co_await answer.wait();
    if (throws)
        throw std::runtime_error("refused");
    co_return value;
}

} // namespace

class TestWithinLimit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setInstance(&m_clock); }
    // m_clock itself lives on through all rows, so a timer left behind by one row would still be
    // counted in the next.
    void cleanup() { Clock::setInstance(nullptr); }
    void race_data();
    void race();
    void voidTaskGivesAValue();

private:
    ManualClock m_clock;
};

void TestWithinLimit::race_data()
{
    QTest::addColumn<int>("answerAtMs");  // 0: answered before the race starts
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("expected");
    QTest::newRow("an answer before the limit is given") << 400 << false << "value";
    QTest::newRow("a failure before the limit is rethrown, not taken for a time-out") << 400 << true << "error";
    QTest::newRow("an answer after the limit is dropped") << 1500 << false << "nothing";
    // heldOpen() throws only once it is answered, at 1500 ms; by then the limit has already
    // settled the race with an empty optional.
    QTest::newRow("a failure after the limit is not rethrown") << 1500 << true << "nothing";
    QTest::newRow("a task finished already needs no time") << 0 << false << "value";
}

void TestWithinLimit::race()
{
    QFETCH(int, answerAtMs);
    QFETCH(bool, throws);
    QFETCH(QString, expected);
    async::Completion<int> answer;
    if (answerAtMs == 0)
        answer.complete(7);
    auto outcome = startTask(async::withinLimit(heldOpen(answer, throws), 1000ms));
    if (answerAtMs > 0) {
        // With 400 the clock stands short of the limit when the answer is given, so the task wins.
        // With 1500 this call passes the limit before the answer exists.
        m_clock.advance(std::chrono::milliseconds(answerAtMs));
        answer.complete(7);
        QTRY_VERIFY(outcome->done);  // at once when the limit came first
        m_clock.advance(1000ms);     // the limit passing after the answer changes nothing
    }
    QTRY_VERIFY(outcome->done);
    if (expected == "value") {
        QVERIFY(!outcome->error);
        // There are two optionals here: the outer one says that the coroutine returned, the inner
        // one is withinLimit()'s own and says whether the answer came in time.
        QCOMPARE(outcome->value->value_or(-1), 7);
    } else if (expected == "error") {
        QVERIFY(outcome->errorAs<std::runtime_error>());
    } else {
        QVERIFY(!outcome->error);
        QCOMPARE(outcome->value->has_value(), false);
    }
    // Whoever won, the limit's timer is gone once both sides are done.
    QCOMPARE(m_clock.pendingTimers(), 0);
}

void TestWithinLimit::voidTaskGivesAValue()
{
    async::Completion<> done;
    auto outcome = startTask(async::withinLimit(done.wait(), 1000ms));
    QVERIFY(!outcome->done);
    done.complete();
    QTRY_VERIFY(outcome->done);
    // With no value to hand back, a filled inner optional is what tells a finished task from one
    // that ran out of time.
    QVERIFY(outcome->value->has_value());
}

QTEST_GUILESS_MAIN(TestWithinLimit)
#include "TestWithinLimit.moc"
