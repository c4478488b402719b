/*
 * Checks how a TaskSet looks after coroutines nobody awaits: running ones are counted, finished
 * and failed ones are let go, and a task may still go on after its set is destroyed. A Completion
 * serves as a gate that holds a task at a known point until the test opens it.
 */
#include "core/async/Completion.h"
#include "core/async/TaskSet.h"

#include <QPointer>
#include <QTest>

#include <memory>
#include <stdexcept>

class TestTaskSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsRunningTasksAndLetsFinishedOnesGo();
    void aFailingTaskStaysInside();
    void aTaskOutlivingItsSetEndsAtItsGuard();
};

void TestTaskSet::keepsRunningTasksAndLetsFinishedOnesGo()
{
    async::TaskSet set;
    async::Completion<> gate;
    int finished = 0;
    // The gate and the counter are parameters because those live in the coroutine's own frame;
    // captures would live in the lambda, a temporary that is gone before the gate opens.
    set.start([](async::Completion<> gate, int *finished) -> QCoro::Task<> {
        co_await gate.wait();
        ++*finished;
    }(gate, &finished));
    set.start([]() -> QCoro::Task<int> { co_return 1; }());  // done at once: not kept
    QCOMPARE(set.running(), 1);
    gate.complete();
    QTRY_COMPARE(finished, 1);
    QCOMPARE(set.running(), 0);
}

void TestTaskSet::aFailingTaskStaysInside()
{
    async::TaskSet set;
    async::Completion<> gate;
    set.start([](async::Completion<> gate) -> QCoro::Task<> {
        co_await gate.wait();
        throw std::runtime_error("nobody words this");
    }(gate));
    gate.complete();
    QTRY_COMPARE(set.running(), 0);
    set.start([]() -> QCoro::Task<> { co_return; }());  // pruning the failed task rethrows nothing
}

void TestTaskSet::aTaskOutlivingItsSetEndsAtItsGuard()
{
    auto owner = std::make_unique<QObject>();
    auto set = std::make_unique<async::TaskSet>();
    async::Completion<> gate;
    bool touchedOwner = false;
    bool ended = false;
    set->start([](QPointer<QObject> owner, async::Completion<> gate, bool *touched, bool *ended) -> QCoro::Task<> {
        co_await gate.wait();
        *ended = true;
        if (!owner)
            co_return;
        *touched = true;
    }(owner.get(), gate, &touchedOwner, &ended));
    // Set and owner are both gone before the gate opens. The task still resumes and sets ended,
    // then finds its QPointer null and returns.
    set.reset();
    owner.reset();
    gate.complete();
    QTRY_VERIFY(ended);
    QVERIFY(!touchedOwner);
}

QTEST_GUILESS_MAIN(TestTaskSet)
#include "TestTaskSet.moc"
