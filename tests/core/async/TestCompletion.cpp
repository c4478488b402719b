#include "core/async/Completion.h"

#include "PositiveWait.h"
#include "RunTask.h"

#include <QTest>

class TestCompletion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstAnswerReachesEveryWaiter();
    void droppedBeforeAnsweringLeavesWaitersWaiting();
};

void TestCompletion::firstAnswerReachesEveryWaiter()
{
    async::Completion<QString> completion;
    auto early = startTask(completion.wait());
    QVERIFY(!early->done);
    QVERIFY(completion.complete(QStringLiteral("first")));
    QVERIFY(!completion.complete(QStringLiteral("second")));
    auto late = startTask(completion.wait());
    QTRY_VERIFY(early->done && late->done);
    QCOMPARE(*early->value, QStringLiteral("first"));
    QCOMPARE(*late->value, QStringLiteral("first"));
}

void TestCompletion::droppedBeforeAnsweringLeavesWaitersWaiting()
{
    std::shared_ptr<TaskOutcome<int>> waiter;
    {
        async::Completion<int> completion;
        waiter = startTask(completion.wait());
    }
    // A settled completion resumes its waiters at once; what else might is in the event loop, run here.
    positive_wait::drainPostedEvents();
    QVERIFY(!waiter->done);  // not resumed into a value nobody gave
}

QTEST_GUILESS_MAIN(TestCompletion)
#include "TestCompletion.moc"
