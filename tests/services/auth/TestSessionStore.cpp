/*
 * Checks that SessionStore sends its writes one at a time and in call order, and that it keeps
 * back a session that is too large. HeldKeychain plays the host's credential store: it logs each
 * call and holds its responder until the test answers, so the store can be inspected while a write
 * is still open. The tests share SessionStore::instance(), so each one must answer its held calls
 * and let the queue run empty before it ends.
 */
#include "services/auth/SessionStore.h"

#include "AppSeams.h"
#include "core/JsonReaders.h"
#include "RunTask.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"
#include "protocol/Keychain.h"
#include "services/backend/Session.h"

#include <QTest>

#include <memory>

namespace {

// Only the refresh token varies between sessions; refreshOf() reads it back to tell one write from
// another.
Session sessionWithRefresh(const char *refreshToken)
{
    Session session;
    session.accessToken = QStringLiteral("access");
    session.refreshToken = QString::fromLatin1(refreshToken);
    session.expiresAt = 4102444800;
    return session;
}

// A credential store that holds every call until the test answers it; the app-data folder has no handler, so
// no older session file exists.
class HeldKeychain
{
public:
    HeldKeychain() : m_scope(app_seams::hostMessenger(m_messenger.app()))
    {
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(protocol::keychain::kChannel))
            .setHandler([this](const engine::MethodCall &call, engine::MethodResponder r) {
                // A write carries a value and is logged as its method, a space and the JSON; a
                // call without one, such as the delete, is logged by method name alone.
                const auto value = call.arguments.stringArg(QString::fromLatin1(protocol::keychain::kValue));
                log << call.method + (value ? QLatin1Char(' ') + *value : QString());
                held.push_back(r);
            });
    }
    /// Answers the oldest held call with true.
    void answerNext()
    {
        // A call must be held, as front() on an empty vector is undefined; the tests wait for held
        // to reach 1 first.
        held.front().success(true);
        held.erase(held.begin());
    }

    QStringList log;  // method and, for a write, the refresh token inside its value
    std::vector<engine::MethodResponder> held;

private:
    // Declared before m_scope, which is built from its app side and must be destroyed before it.
    engine::Messenger m_messenger;
    SeamScope m_scope;
};

// Shortens a log line to what the order check needs: a write whose JSON has refresh_token "first"
// becomes "write first", "delete" has no space and stays as it is, and a value that does not parse
// gives "write ?".
QString refreshOf(const QString &logLine)
{
    const int space = logLine.indexOf(QLatin1Char(' '));
    if (space < 0)
        return logLine;
    const auto saved = json::parse(logLine.mid(space + 1).toUtf8());
    return logLine.left(space) + QLatin1Char(' ') + (saved ? json::textAt(*saved, "refresh_token") : QStringLiteral("?"));
}

} // namespace

// The saved session's writes keep their order, and flushed() is the moment every one of them has ended.
class TestSessionStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flushedAtOnceWhenIdle();
    void writesInOrderAndFlushedAfterTheLast();
    void oversizedSessionNotSaved_data();
    void oversizedSessionNotSaved();
};

void TestSessionStore::flushedAtOnceWhenIdle()
{
    // With no write queued the task must already be done when startTask() returns, so there is no
    // wait before the check.
    auto flushed = startTask(SessionStore::instance().flushed());
    QVERIFY(flushed->done);
}

void TestSessionStore::writesInOrderAndFlushedAfterTheLast()
{
    HeldKeychain host;
    SessionStore &store = SessionStore::instance();
    // All four are started before any answer is given, so the later ones have to queue behind the
    // first write.
    auto first = startTask(store.save(sessionWithRefresh("first")));
    auto second = startTask(store.save(sessionWithRefresh("second")));
    auto cleared = startTask(store.clear());
    auto flushed = startTask(store.flushed());

    // Only one call at a time reaches the store: the second waits for the first's answer.
    QTRY_COMPARE(host.held.size(), size_t(1));
    QVERIFY(!flushed->done);
    host.answerNext();
    // Answering took held down to 0, so 1 here means that the next call has arrived.
    QTRY_COMPARE(host.held.size(), size_t(1));
    QVERIFY(first->done);
    QVERIFY(!flushed->done);
    host.answerNext();
    QTRY_COMPARE(host.held.size(), size_t(1));
    QVERIFY(second->done);
    QVERIFY(!flushed->done);  // the clear still runs
    host.answerNext();
    QTRY_VERIFY(flushed->done);
    QVERIFY(cleared->done);

    QStringList order;
    for (const QString &line : host.log)
        order << refreshOf(line);
    QCOMPARE(order, (QStringList{QStringLiteral("write first"), QStringLiteral("write second"),
                                 QStringLiteral("delete")}));
}

void TestSessionStore::oversizedSessionNotSaved_data()
{
    QTest::addColumn<int>("metadataBytes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a session of a few KB is saved") << 3000 << true;
    // 40 * 1024 is 40960 bytes of metadata against 3000 in the row before; the limit lies
    // somewhere between, and the rows do not pin it.
    QTest::newRow("one swollen past tens of KB never reaches the store") << 40 * 1024 << false;
}

void TestSessionStore::oversizedSessionNotSaved()
{
    QFETCH(int, metadataBytes);
    QFETCH(bool, saved);
    HeldKeychain host;
    Session session = sessionWithRefresh("large");
    session.user.id = QStringLiteral("u1");
    session.user.userMetadata = json::Json::object();
    session.user.userMetadata["bio"] = std::string(size_t(metadataBytes), 'x');
    auto out = startTask(SessionStore::instance().save(session));
    // A refused session makes no call, so waiting for one would time out; its save() has to finish
    // without an answer.
    if (saved) {
        QTRY_COMPARE(host.held.size(), size_t(1));
        host.answerNext();
    }
    QTRY_VERIFY(out->done);
    // Once the queue has run empty no late write can still arrive, so the log's size is final.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);
    QCOMPARE(host.log.size(), saved ? 1 : 0);
}

QTEST_MAIN(TestSessionStore)
#include "TestSessionStore.moc"
