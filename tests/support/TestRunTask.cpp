// The task runner every test waits through: a fault here would hang the suite or hide why a check failed.
#include "RunTask.h"

#include <QCoroSignal>
#include <QTimer>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

enum class Ending { Value, StdException, OtherThrow, Never };

// A throw in here does not reach the caller of task(): the coroutine keeps the exception and
// rethrows it to whoever awaits the task.
QCoro::Task<int> task(Ending ending)
{
    QTimer never;  // not started: awaiting it is a task that does not end
    switch (ending) {
    case Ending::Value:
        co_return 7;
    case Ending::StdException:
        throw std::runtime_error("the socket closed");
    case Ending::OtherThrow:
        throw 42;
    case Ending::Never:
        co_await qCoro(&never, &QTimer::timeout);
        co_return 0;
    }
    // Reached only by a value outside the enumerators, as each case returns or throws.
    co_return -1;
}

} // namespace

class TestRunTask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outcome_data();
    void outcome();
};

void TestRunTask::outcome_data()
{
    // Ending travels as an int and is cast back in outcome().
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QByteArray>("described");
    QTest::newRow("a value is kept") << int(Ending::Value) << true << true << QByteArray("the task succeeded");
    QTest::newRow("any std::exception is caught and named, not only the backend's")
        << int(Ending::StdException) << true << false << QByteArray("the task threw std::runtime_error: the socket closed");
    // Throws an int, so a handler for std::exception alone would miss it. The task still counts as
    // done, without a value.
    QTest::newRow("a throw of no exception type is still caught")
        << int(Ending::OtherThrow) << true << false << QByteArray("the task threw something that is not a std::exception");
    QTest::newRow("a task that never ends gives up at the bound instead of hanging")
        << int(Ending::Never) << false << false << QByteArray("the task did not finish");
}

void TestRunTask::outcome()
{
    QFETCH(int, ending);
    QFETCH(bool, done);
    QFETCH(bool, hasValue);
    QFETCH(QByteArray, described);
    // Only the Never row has to use up the 200 ms; it bounds how long that row takes.
    const auto out = runTask(task(Ending(ending)), 200ms);
    QCOMPARE(out.done, done);
    QCOMPARE(out.value.has_value(), hasValue);
    QCOMPARE(out.describe(), described);
    // std::runtime_error and std::logic_error both derive from std::exception but not from each
    // other, so the pair shows that errorAs tells the thrown type apart instead of matching any
    // exception.
    if (Ending(ending) == Ending::StdException) {
        QVERIFY(out.errorAs<std::runtime_error>());
        QVERIFY(!out.errorAs<std::logic_error>());
    }
}

// No widgets are involved; the timer and the awaiting need only a core application's event loop.
QTEST_GUILESS_MAIN(TestRunTask)
#include "TestRunTask.moc"
