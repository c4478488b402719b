/*
 * Drives offThread() through small coroutines that runTask() runs to their end, keeping the value
 * or the exception in a TaskOutcome for the checks. The cases cover where the job runs and where
 * its awaiter resumes, how a throw crosses back, and whether the job's captures are released.
 */
#include "core/async/OffThread.h"

#include "RunTask.h"

#include <QTest>
#include <QThread>

#include <stdexcept>

// A job handed to offThread runs on another thread and its result (or what it threw) comes back to the awaiting
// step on the thread that awaits.
class TestOffThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsElsewhereAndResumesHere();
    void whatTheJobThrowsReachesTheAwaitingStep();
    void aJobLetsGoOfWhatItTookOnce();
};

namespace {

QCoro::Task<std::pair<int, QThread *>> doubled(int value)
{
    // The current thread is read after this co_await, so the pair tells where the coroutine
    // resumed; where the job ran is learned from the watcher.
    const int result = co_await async::offThread("doubled", [value]() { return value * 2; });
    co_return std::pair{result, QThread::currentThread()};
}

} // namespace

void TestOffThread::runsElsewhereAndResumesHere()
{
    QThread *ranOn = nullptr;
    QByteArray ranAs;
    const async::JobWatcher before = async::setJobWatcher([&](const char *name, QThread *thread) {
        ranAs = name;
        ranOn = thread;
    });
    const TaskOutcome<std::pair<int, QThread *>> outcome = runTask(doubled(21));
    // Put back before the first check: a failing check returns from the test at once and would
    // leave a watcher installed that refers to locals already gone.
    async::setJobWatcher(before);
    QVERIFY2(outcome.done && outcome.value, outcome.describe());
    QCOMPARE(outcome.value->first, 42);
    QCOMPARE(outcome.value->second, QThread::currentThread());
    QCOMPARE(ranAs, QByteArray("doubled"));
    QVERIFY(ranOn);
    QVERIFY(ranOn != QThread::currentThread());
}

void TestOffThread::whatTheJobThrowsReachesTheAwaitingStep()
{
    auto failing = []() -> QCoro::Task<int> {
        co_return co_await async::offThread("failing", []() -> int { throw std::runtime_error("bad input"); });
    };
    const TaskOutcome<int> outcome = runTask(failing());
    QVERIFY(outcome.done);
    QVERIFY(!outcome.value);
    const std::optional<std::runtime_error> error = outcome.errorAs<std::runtime_error>();
    QVERIFY2(error, outcome.describe());
    QCOMPARE(QByteArray(error->what()), QByteArray("bad input"));
}

void TestOffThread::aJobLetsGoOfWhatItTookOnce()
{
    // The job holds a shared buffer; after each round it is let go of exactly once.
    auto measured = [](QByteArray bytes) -> QCoro::Task<qsizetype> {
        // Moving the parameter into the capture makes the job the holder of the shared reference,
        // so its release depends on the job being destroyed.
        auto job = async::offThread("measured", [bytes = std::move(bytes)]() { return bytes.size(); });
        co_return co_await std::move(job);
    };
    const QByteArray held(4096, 'x');
    for (int round = 0; round < 20; ++round) {
        const TaskOutcome<qsizetype> outcome = runTask(measured(held));
        QVERIFY2(outcome.done && outcome.value, outcome.describe());
        QCOMPARE(*outcome.value, held.size());
    }
    // isDetached() is true only while held is the sole owner of its buffer, so one reference left
    // over from the 20 rounds fails here.
    QVERIFY(held.isDetached());
}

QTEST_GUILESS_MAIN(TestOffThread)
#include "TestOffThread.moc"
