/*
 * Runs method calls through an in-process messenger that has a host end and an app end: a test
 * puts a handler on one end, calls from the other and checks the result that comes back. Each test
 * builds its own messenger, so the channel name "c" can be used again and again without handlers
 * leaking between tests. Tests that need one plain result block in call(); those that tear down,
 * count replies or send raw bytes start the exchange themselves and poll for its outcome.
 */
#include "UrlLauncherPlugin.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"
#include "engine/PluginRegistrar.h"
#include "engine/StandardCodec.h"
#include "PositiveWait.h"
#include "RunTask.h"

#include <QCoroTask>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodResponder;
using engine::MethodResult;
using engine::Value;
using engine::ValueMap;

namespace {

// Turns the awaitable from invoke() into a plain result. The event loop has to keep turning during
// the wait, since lateAnswerArrives gets its answer from a timer that fires inside this call.
MethodResult call(const MethodChannel &channel, const QString &method, const Value &args = {})
{
    return awaitedValue(channel.invoke(method, args));
}

} // namespace

// Catches the URLs that QDesktopServices would hand to the system.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Looked up by its name as a string in setUrlHandler, so it must stay a slot taking one QUrl;
    // a rename would still compile.
    void open(const QUrl &url) { opened << url; }
};

class TestMethodChannel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noHandlerIsNotImplemented();
    void errorCarriesCodeAndMessage();
    void lateAnswerArrives();
    void secondAnswerIgnored();
    void valuesAreCopied();
    void bothDirections();
    void handlerOutlivesChannelHandle();
    void removedHandlerAnswersNotImplemented();
    void malformedCallAnswersError();
    void urlLauncherOpensAndAnswers();
    void shutDownMessengerAnswersPendingCalls();
};

void TestMethodChannel::shutDownMessengerAnswersPendingCalls()
{
    // Held by pointer so that the test can destroy it while a call is open.
    auto messenger = std::make_unique<engine::Messenger>();
    std::optional<MethodResponder> kept;  // a handler that answers later, like a browser sign-in
    MethodChannel(messenger->host(), QStringLiteral("c")).setHandler([&](const MethodCall &, MethodResponder r) {
        kept = r;
    });
    std::optional<MethodResult> result;
    auto waiting = [&]() -> QCoro::Task<> {
        result = co_await MethodChannel(messenger->app(), QString::fromLatin1("c")).invoke(QString::fromLatin1("start"));
    }();
    // The call must have reached the handler before the teardown, or there would be no held
    // responder to test.
    QTRY_VERIFY(kept.has_value());
    // Nobody has answered yet; the teardown itself must finish the waiting call, as not
    // implemented, rather than leave it suspended.
    messenger.reset();
    QTRY_VERIFY(result.has_value());
    QVERIFY(result->isNotImplemented());
    kept->success(1);  // answering after the shut-down reaches nobody and breaks nothing
}

void TestMethodChannel::noHandlerIsNotImplemented()
{
    engine::Messenger messenger;
    MethodChannel app(messenger.app(), QStringLiteral("velmora.ai/nothing"));
    QVERIFY(call(app, QStringLiteral("read")).isNotImplemented());
}

void TestMethodChannel::errorCarriesCodeAndMessage()
{
    engine::Messenger messenger;
    MethodChannel(messenger.host(), QStringLiteral("c")).setHandler([](const MethodCall &, MethodResponder r) {
        r.error(QStringLiteral("bad_args"), QStringLiteral("key required"));
    });
    const MethodResult result = call(MethodChannel(messenger.app(), QStringLiteral("c")), QStringLiteral("read"));
    QVERIFY(result.isError());
    QCOMPARE(result.errorCode(), QStringLiteral("bad_args"));
    QCOMPARE(result.errorMessage().value_or(QString()), QStringLiteral("key required"));
    // The handler gave a code and a message only, so the details come back as a null value.
    QVERIFY(result.errorDetails().isNull());
}

void TestMethodChannel::lateAnswerArrives()
{
    engine::Messenger messenger;
    std::optional<MethodResponder> kept;
    MethodChannel(messenger.host(), QStringLiteral("c")).setHandler([&](const MethodCall &, MethodResponder r) {
        // Returning without an answer leaves the call open; the stored copy can complete it later.
        kept = r;
    });
    // Armed before call(), which does not return until the answer is in; it fires about 50 ms into
    // that wait.
    QTimer::singleShot(50, [&]() { kept->success(QStringLiteral("rovedizoz://login-callback#x")); });
    const MethodResult result = call(MethodChannel(messenger.app(), QStringLiteral("c")), QStringLiteral("start"));
    QVERIFY(result.isSuccess());
    QCOMPARE(result.value().toString(), QStringLiteral("rovedizoz://login-callback#x"));
}

void TestMethodChannel::secondAnswerIgnored()
{
    engine::Messenger messenger;
    int replies = 0;
    // Works below MethodChannel so that one responder can be answered three times over a bare
    // reply and the sender can count what arrives.
    messenger.host()->setMessageHandler(QStringLiteral("c"), [](const QByteArray &, engine::BinaryMessenger::Reply reply) {
        MethodResponder r(reply);
        r.success(1);
        r.success(2);
        r.error(QStringLiteral("late"));
        QVERIFY(r.answered());
    });
    messenger.app()->send(QStringLiteral("c"), engine::StandardCodec::encodeMethodCall({QStringLiteral("m"), {}}),
                          [&](const QByteArray &bytes) {
                              ++replies;
                              // The first answer, 1, wins; neither 2 nor the error may replace it.
                              QCOMPARE(engine::StandardCodec::decodeEnvelope(bytes).value().toInt(), 1);
                          });
    QVERIFY(positive_wait::until([&replies]() { return replies > 0; }));
    positive_wait::drainPostedEvents();  // a second answer, had one gone out, would have arrived by now
    QCOMPARE(replies, 1);
}

void TestMethodChannel::valuesAreCopied()
{
    engine::Messenger messenger;
    Value seen;
    MethodChannel(messenger.host(), QStringLiteral("c")).setHandler([&](const MethodCall &c, MethodResponder r) {
        seen = c.arguments;
        r.success(c.arguments);
    });
    // 5 and 5.0 must come back as different types, and a null QString as a string, not as a null
    // value.
    ValueMap args{{QStringLiteral("n"), std::int64_t(5)}, {QStringLiteral("d"), 5.0}, {QStringLiteral("s"), QString()}};
    const MethodResult result = call(MethodChannel(messenger.app(), QStringLiteral("c")), QStringLiteral("m"), args);
    // Changes only the caller's map, from 5 to 9; what the handler stored must still read 5.
    args.insert(QStringLiteral("n"), 9);
    const ValueMap back = result.value().toMap();
    QVERIFY(back.value(QStringLiteral("n")).isInt64());
    QVERIFY(back.value(QStringLiteral("d")).isDouble());
    QVERIFY(back.value(QStringLiteral("s")).isString());
    QCOMPARE(seen.toMap().value(QStringLiteral("n")).toInt(), 5);
}

// The call goes from host to app here, the reverse of the other tests. With no reply to wait for,
// the test polls the text the handler builds from method and argument.
void TestMethodChannel::bothDirections()
{
    engine::Messenger messenger;
    QString received;
    MethodChannel(messenger.app(), QStringLiteral("velmora.ai/auth_callback"))
        .setHandler([&](const MethodCall &c, MethodResponder r) {
            received = c.method + QLatin1Char(' ') + c.arguments.toString();
            r.success();
        });
    MethodChannel(messenger.host(), QStringLiteral("velmora.ai/auth_callback"))
        .invokeWithoutReply(QStringLiteral("authCallback"), QStringLiteral("rovedizoz://payment-return"));
    QTRY_COMPARE(received, QStringLiteral("authCallback rovedizoz://payment-return"));
}

void TestMethodChannel::handlerOutlivesChannelHandle()
{
    engine::Messenger messenger;
    {
        // Gone before the call is made, so the handler must live on without it; tests that set a
        // handler through a temporary channel depend on this.
        MethodChannel temporary(messenger.host(), QStringLiteral("c"));
        temporary.setHandler([](const MethodCall &, MethodResponder r) { r.success(true); });
    }
    QVERIFY(call(MethodChannel(messenger.app(), QStringLiteral("c")), QStringLiteral("m")).value().toBool());
}

void TestMethodChannel::removedHandlerAnswersNotImplemented()
{
    engine::Messenger messenger;
    MethodChannel host(messenger.host(), QStringLiteral("c"));
    host.setHandler([](const MethodCall &, MethodResponder r) { r.success(true); });
    // An empty handler clears the earlier one, and the channel then answers as if none had been
    // set.
    host.setHandler({});
    QVERIFY(call(MethodChannel(messenger.app(), QStringLiteral("c")), QStringLiteral("m")).isNotImplemented());
}

void TestMethodChannel::malformedCallAnswersError()
{
    engine::Messenger messenger;
    bool handlerRan = false;
    MethodChannel(messenger.host(), QStringLiteral("c")).setHandler([&](const MethodCall &, MethodResponder r) {
        handlerRan = true;
        r.success();
    });
    std::optional<MethodResult> result;
    // Sent past the channel's own encoding, so the receiving side must reject the bytes itself: an
    // error reply, with the handler never run.
    messenger.app()->send(QStringLiteral("c"), QByteArray::fromHex("07ff"), [&](const QByteArray &bytes) {
        result = engine::StandardCodec::decodeEnvelope(bytes);
    });
    QTRY_VERIFY(result.has_value());
    QVERIFY(result->isError());
    QVERIFY(!handlerRan);
}

void TestMethodChannel::urlLauncherOpensAndAnswers()
{
    engine::Messenger messenger;
    engine::PluginRegistrar registrar(QStringLiteral("UrlLauncherPlugin"), messenger.host(), nullptr);
    url_launcher::registerWithRegistrar(&registrar);
    UrlSink sink;
    // Without this, the launch would go to the desktop's real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    const bool opened =
        awaitedValue(url_launcher::launch(messenger.app(), QUrl(QStringLiteral("https://checkout.stripe.com/c/pay"))));
    // The URL handler is process-wide and a failed QVERIFY returns at once, so it is removed
    // before the checks.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QVERIFY(opened);
    // value(0) gives an empty URL if nothing was caught, so the comparison fails instead of
    // reading out of range.
    QCOMPARE(sink.opened.value(0).toString(), QStringLiteral("https://checkout.stripe.com/c/pay"));
}

// Q_OBJECT classes defined in a .cpp need their moc output included at its end.
QTEST_MAIN(TestMethodChannel)
#include "TestMethodChannel.moc"
