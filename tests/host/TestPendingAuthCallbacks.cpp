#include "core/PendingAuthCallbacks.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"

#include <QTest>

namespace {

// The app's end of the callback channel, recording what the host pushes.
struct AppSide
{
    engine::Messenger messenger;
    QStringList pushed;

    AppSide()
    {
        engine::MethodChannel(messenger.app(), QStringLiteral("velmora.ai/auth_callback"))
            .setHandler([this](const engine::MethodCall &call, engine::MethodResponder responder) {
                if (call.method == QLatin1String("authCallback"))
                    pushed << call.arguments.toString();
                responder.success();
            });
    }
    [[nodiscard]] engine::MethodChannel hostChannel()
    {
        return engine::MethodChannel(messenger.host(), QStringLiteral("velmora.ai/auth_callback"));
    }
};

} // namespace

class TestPendingAuthCallbacks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queuedOnlyBeforeTheChannelExists();
    void queuedAndPushedOnceTheChannelExists();
    void linkWhileSignInWaitsGoesOnlyToIt();
    void clearedWaiterIsNeverCalled();
    void queueKeepsOnlyTheNewestLinks();
};

void TestPendingAuthCallbacks::queuedOnlyBeforeTheChannelExists()
{
    host::PendingAuthCallbacks store;
    store.deliver(QStringLiteral("rovedizoz://login-callback#a"));
    AppSide app;
    store.setCallbackChannel(app.hostChannel());
    QCoreApplication::processEvents();
    QVERIFY(app.pushed.isEmpty());  // the start-up link waits for the drain, it is not pushed late
    QCOMPARE(store.takeAll(), QStringList{QStringLiteral("rovedizoz://login-callback#a")});
}

void TestPendingAuthCallbacks::queuedAndPushedOnceTheChannelExists()
{
    host::PendingAuthCallbacks store;
    AppSide app;
    store.setCallbackChannel(app.hostChannel());
    store.deliver(QStringLiteral("rovedizoz://payment-return"));
    store.deliver(QStringLiteral("rovedizoz://login-callback#b"));
    const QStringList both{QStringLiteral("rovedizoz://payment-return"), QStringLiteral("rovedizoz://login-callback#b")};
    QTRY_COMPARE(app.pushed, both);
    QCOMPARE(store.takeAll(), both);
    QCOMPARE(store.takeAll(), QStringList());  // the drain empties the queue
}

void TestPendingAuthCallbacks::linkWhileSignInWaitsGoesOnlyToIt()
{
    host::PendingAuthCallbacks store;
    AppSide app;
    store.setCallbackChannel(app.hostChannel());
    QStringList waited;
    store.setWaiter([&waited](const QString &url) { waited << url; });
    // Any kind of link completes the waiting sign-in, a payment return too.
    store.deliver(QStringLiteral("rovedizoz://payment-return#x"));
    QCOMPARE(waited, QStringList{QStringLiteral("rovedizoz://payment-return#x")});
    QVERIFY(!store.hasWaiter());
    QCoreApplication::processEvents();
    QVERIFY(app.pushed.isEmpty());
    QCOMPARE(store.takeAll(), QStringList());

    // The waiter answers once; the next link is the app's again.
    store.deliver(QStringLiteral("rovedizoz://checkout-return"));
    QCOMPARE(waited.size(), 1);
    QTRY_COMPARE(app.pushed, QStringList{QStringLiteral("rovedizoz://checkout-return")});
}

void TestPendingAuthCallbacks::clearedWaiterIsNeverCalled()
{
    host::PendingAuthCallbacks store;
    bool called = false;
    store.setWaiter([&called](const QString &) { called = true; });
    store.clearWaiter();
    store.deliver(QStringLiteral("rovedizoz://login-callback"));
    QVERIFY(!called);
    QCOMPARE(store.takeAll(), QStringList{QStringLiteral("rovedizoz://login-callback")});
}

// A page opening deep links in a loop grew the queue without end (25,000 links of 16 KB), since the app takes it
// only once: only the newest links stay, in their order, and each one is still pushed.
void TestPendingAuthCallbacks::queueKeepsOnlyTheNewestLinks()
{
    host::PendingAuthCallbacks store;
    AppSide app;
    store.setCallbackChannel(app.hostChannel());
    const int sent = 1'000;
    QStringList newest;
    for (int i = 0; i < sent; ++i) {
        const QString link = QStringLiteral("rovedizoz://payment-return?n=%1").arg(i);
        store.deliver(link);
        if (i >= sent - host::PendingAuthCallbacks::kMaxQueued)
            newest << link;
    }
    QTRY_COMPARE(app.pushed.size(), sent);
    QCOMPARE(store.takeAll(), newest);
}

QTEST_GUILESS_MAIN(TestPendingAuthCallbacks)
#include "TestPendingAuthCallbacks.moc"
