/*
 * Checks the account reads, the billing actions and the plan quote of DesktopCloudRecordingService
 * against answers queued in a FakeCloudBackend. A data function lists answers and expected
 * outcomes; its test queues the answer, runs one call through runTask and compares both the
 * outcome and the request recorded in fake.sent. The answer has to be queued before the call runs.
 * One ManualClock serves the whole class and the two-minute test moves it forward, so time counts
 * only relative to where the clock stands. The last test breaks the session step instead and
 * expects each operation it runs to throw with nothing sent.
 */
#include "FakeCloudBackend.h"
#include "RunTask.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <QTest>

#include <optional>

using json::Json;

namespace {
// The error for a reply whose body is not JSON, built without an HTTP status. readErrorsPropagate
// expects a read to throw it on, while billingResults expects a checkout to turn it into a result
// with a fixed sentence.
BackendError htmlPage()
{
    return BackendError(BackendError::Kind::Malformed, BackendError::Area::Functions, QStringLiteral("not JSON"));
}

// Runs every operation of the service once, each against one scripted answer; true for each that threw.
QList<bool> everyOperationThrows(FakeCloudBackend &fake)
{
    const DesktopCloudRecordingService s(fake.backend());
    // One text serves as recording, note, link and plan alike, since the only caller breaks the
    // session step and nothing is sent.
    const QString id = QStringLiteral("x");
    QList<bool> threw;
    // Generic because the operations have different outcome types; only the error is looked at. An
    // operation that returned a value adds false, and the list keeps the order of the calls, so a
    // false can be traced to its line.
    auto note = [&](auto out) { threw << bool(out.error); };
    note(runTask(s.fetchActiveRecordings()));
    note(runTask(s.fetchAiResult(id)));
    note(runTask(s.fetchAudioUrl(id)));
    note(runTask(s.deleteRecording(id)));
    note(runTask(s.fetchAiNotes()));
    note(runTask(s.generateAiNote(id, id, {})));
    note(runTask(s.deleteAiNote(id)));
    note(runTask(s.fetchShareLinks()));
    note(runTask(s.createShareLink(std::nullopt, DesktopShareRequest({}), DesktopShareScope::summary)));
    note(runTask(s.revokeShareLink(id)));
    note(runTask(s.deleteShareLink(id)));
    note(runTask(s.fetchQuota()));
    note(runTask(s.fetchAiUsageStatus()));
    note(runTask(s.fetchMembershipBillingStatus()));
    note(runTask(s.fetchRegisteredProduct()));
    note(runTask(s.syncMembership()));
    note(runTask(s.createStripeCheckout(id)));
    note(runTask(s.previewPlanChange(id)));
    note(runTask(s.confirmPlanChange(0, id)));
    note(runTask(s.cancelOrRefundMembership()));
    note(runTask(s.resumeMembership()));
    return threw;
}
} // namespace

// The storage, usage, billing-state and device reads and the billing actions of the cloud service against a
// scripted backend: what each sends, its fallback without a usable answer, and that billing actions turn every
// failure after the session step into a result.
class TestCloudBillingCalls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Clock is given the address of this object's member, so cleanupTestCase has to take it out
    // again before the test object goes.
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    void accountReads_data();
    void accountReads();
    void negativeTotalFailsTheRead();
    void readErrorsPropagate();
    void billingResults_data();
    void billingResults();
    void previewQuote_data();
    void previewQuote();
    void paymentCallsWaitTwoMinutes_data();
    void paymentCallsWaitTwoMinutes();
    void sessionErrorReachesEveryOperation();

private:
    ManualClock m_clock;
};

void TestCloudBillingCalls::accountReads_data()
{
    QTest::addColumn<int>("operation");  // 0 quota, 1 usage, 2 billing, 3 device
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");
    // The total comes as text and the used bytes as a number, and both are read.
    QTest::newRow("quota from camelCase data") << 0 << QByteArray(R"({"success":true,"data":{"quotaBytes":"1000","usedBytes":250}})")
                                               << QStringLiteral("250/1000");
    QTest::newRow("quota without data is nothing") << 0 << QByteArray(R"({"success":true})") << QStringLiteral("<none>");
    QTest::newRow("quota without success is nothing") << 0 << QByteArray(R"({"success":false,"data":{"quotaBytes":1}})")
                                                      << QStringLiteral("<none>");
    QTest::newRow("usage read") << 1 << QByteArray(R"({"success":true,"data":{"freeTotalSeconds":600,"freeUsedSeconds":60}})")
                                << QStringLiteral("540");
    // The text "true" is not the boolean true, so the answer counts as unsuccessful. The read
    // still returns a value, with 0 seconds left, and does not throw.
    QTest::newRow("usage without success is the used-up fallback") << 1 << QByteArray(R"({"success":"true","data":{}})")
                                                                   << QStringLiteral("0");
    // There are two defaults: with data but no provider the provider is stripe, and without a
    // usable answer, as in the next two rows, it is none. The label differs too: an active plan
    // offers to end the membership, the fallback offers to pay for one.
    QTest::newRow("billing data without provider reads as stripe")
        << 2 << QByteArray(R"({"success":true,"data":{"plan":"annual","status":"active"}})") << QStringLiteral("stripe/맴버쉽 해제");
    QTest::newRow("billing without success is the fallback") << 2 << QByteArray(R"({"success":false})")
                                                             << QStringLiteral("none/맴버쉽 결제");
    // The success flag is looked for on the answer itself and not inside a list element, so this
    // reads as no success.
    QTest::newRow("billing answer that is a list") << 2 << QByteArray(R"([{"success":true}])") << QStringLiteral("none/맴버쉽 결제");
    QTest::newRow("device is the bare object") << 3 << QByteArray(R"({"serialNumber":"OB-1","productName":"AI Orbette Pro"})")
                                               << QStringLiteral("AI Orbette Pro");
    // The device read expects serialNumber at the top level; the one under data is not searched
    // for.
    QTest::newRow("device in an envelope is no device")
        << 3 << QByteArray(R"({"success":true,"data":{"serialNumber":"OB-1"}})") << QStringLiteral("<none>");
    QTest::newRow("no device: null") << 3 << QByteArray("null") << QStringLiteral("<none>");
}

void TestCloudBillingCalls::accountReads()
{
    QFETCH(int, operation);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    FakeCloudBackend fake;
    fake.answer(FakeCloudBackend::parsed(answer.constData()));
    const DesktopCloudRecordingService s(fake.backend());
    QString got;
    const char *procedure = "";
    if (operation == 0) {
        procedure = "get_my_cloud_storage_quota";
        // The star takes off the outcome's own optional, which says that the call returned; q is
        // still an optional, empty when the answer held no quota. It is copied out because the
        // outcome is a temporary that ends with this line.
        const auto q = *runTask(s.fetchQuota()).value;
        got = q ? QStringLiteral("%1/%2").arg(q->usedBytes()).arg(q->quotaBytes()) : QStringLiteral("<none>");
    } else if (operation == 1) {
        procedure = "get_my_ai_usage_status";
        got = QString::number(runTask(s.fetchAiUsageStatus()).value->freeRemainingSeconds());
    } else if (operation == 2) {
        procedure = "get_my_membership_billing_status";
        // Billing has no empty case: an unsuccessful answer still gives a status object, filled
        // with the fallback.
        const auto b = *runTask(s.fetchMembershipBillingStatus()).value;
        got = b.provider() + QLatin1Char('/') + b.actionLabel();
    } else {
        procedure = "get_my_orbette";
        const auto d = *runTask(s.fetchRegisteredProduct()).value;
        got = d ? d->productName() : QStringLiteral("<none>");
    }
    QCOMPARE(got, expected);
    QCOMPARE(fake.sent.size(), size_t(1));
    QCOMPARE(fake.sent[0].kind, QStringLiteral("rpc"));
    QCOMPARE(fake.sent[0].name, QString::fromLatin1(procedure));
}

// A negative total counts as a broken answer and is thrown, unlike a missing success, which gives
// the fallback. Taken at face value, -60 less 10 used would leave -70 seconds.
void TestCloudBillingCalls::negativeTotalFailsTheRead()
{
    FakeCloudBackend fake;
    fake.answer(FakeCloudBackend::parsed(R"({"success":true,"data":{"freeTotalSeconds":-60,"freeUsedSeconds":10}})"));
    const auto out = runTask(DesktopCloudRecordingService(fake.backend()).fetchAiUsageStatus());
    const auto e = out.errorAs<BackendError>();
    QVERIFY(e);
    QCOMPARE(e->kind(), BackendError::Kind::Malformed);
}

// Answers are used in the order they were queued: the billing read meets the 503, the quota read
// the page. Both reads have a fallback for an unsuccessful JSON answer, yet a failed request has
// to reach the caller as an error, or an outage would look like an account without a plan or
// quota.
void TestCloudBillingCalls::readErrorsPropagate()
{
    FakeCloudBackend fake;
    fake.answer(FakeCloudBackend::error(FakeCloudBackend::httpError(503, R"({"message":"busy"})")));
    fake.answer(FakeCloudBackend::error(htmlPage()));
    const DesktopCloudRecordingService s(fake.backend());
    QCOMPARE(runTask(s.fetchMembershipBillingStatus()).errorAs<BackendError>()->status(), 503);
    QCOMPARE(runTask(s.fetchQuota()).errorAs<BackendError>()->kind(), BackendError::Kind::Malformed);
}

// An answer is judged by success, where a text does not count, and for checkout and confirm by
// action as well. A failed request gives success false and a fixed sentence for the operation; of
// these rows only the confirm with a 409 and a message passes the backend's own text on.
void TestCloudBillingCalls::billingResults_data()
{
    QTest::addColumn<int>("operation");  // 0 sync, 1 checkout, 2 confirm, 3 cancel, 4 resume
    QTest::addColumn<int>("answerKind");  // 0 JSON, 1 HTTP error with the body, 2 HTML page, 3 network
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");  // success|action|message|url
    QTest::newRow("sync success") << 0 << 0 << QByteArray(R"({"success":true,"status":"active","message":"동기화됨"})")
                                  << QStringLiteral("true|active|동기화됨|");
    QTest::newRow("sync network error") << 0 << 3 << QByteArray() << QStringLiteral("false||맴버쉽 정보를 동기화하지 못했습니다.|");
    // The action outranks success: here preview means that a membership is already being paid for,
    // so success turns false, the url is dropped and a fixed message points to the plan change.
    QTest::newRow("checkout preview is not a success, whatever it says")
        << 1 << 0 << QByteArray(R"({"success":true,"action":"preview","url":"https://x"})")
        << QStringLiteral("false|preview|이미 결제 중인 맴버쉽이 있습니다. 플랜 변경을 이용해 주세요.|");
    QTest::newRow("checkout with an empty url has none") << 1 << 0 << QByteArray(R"({"success":true,"action":"checkout","url":""})")
                                                         << QStringLiteral("true|checkout||");
    QTest::newRow("checkout address") << 1 << 0
                                      << QByteArray(R"({"success":true,"action":"checkout","url":"https://localhost:8443/c/s1"})")
                                      << QStringLiteral("true|checkout||https://localhost:8443/c/s1");
    QTest::newRow("checkout refused with 400") << 1 << 1 << QByteArray(R"({"message":"잘못된 플랜"})")
                                               << QStringLiteral("false||결제 요청을 처리하지 못했습니다.|");
    QTest::newRow("checkout HTML page") << 1 << 2 << QByteArray() << QStringLiteral("false||결제 요청을 처리하지 못했습니다.|");
    // The second field is blank in the confirm rows because the test puts no action into its text
    // for them; the action matters here only as input.
    QTest::newRow("confirm switched") << 2 << 0 << QByteArray(R"({"success":true,"action":"switched","message":"연간으로 전환했습니다."})")
                                      << QStringLiteral("true||연간으로 전환했습니다.|");
    QTest::newRow("confirm answered preview is no success") << 2 << 0 << QByteArray(R"({"success":true,"action":"preview"})")
                                                            << QStringLiteral("false|||");
    QTest::newRow("confirm 409 gives the backend's message") << 2 << 1 << QByteArray(R"({"message":"금액이 바뀌었습니다."})")
                                                             << QStringLiteral("false||금액이 바뀌었습니다.|");
    QTest::newRow("confirm 409 without a message") << 2 << 1 << QByteArray(R"({"error":"conflict"})")
                                                   << QStringLiteral("false||플랜 변경 요청을 처리하지 못했습니다.|");
    QTest::newRow("confirm network error") << 2 << 3 << QByteArray() << QStringLiteral("false||플랜 변경 요청을 처리하지 못했습니다.|");
    QTest::newRow("cancel hands action and message on") << 3 << 0 << QByteArray(R"({"success":true,"action":"refunded","message":"환불했습니다."})")
                                                         << QStringLiteral("true|refunded|환불했습니다.|");
    QTest::newRow("cancel success as text") << 3 << 0 << QByteArray(R"({"success":"true","action":"cancelled"})")
                                            << QStringLiteral("false|cancelled||");
    QTest::newRow("resume HTTP error") << 4 << 1 << QByteArray(R"({"message":"x"})") << QStringLiteral("false||요청을 처리하지 못했습니다.|");
}

void TestCloudBillingCalls::billingResults()
{
    QFETCH(int, operation);
    QFETCH(int, answerKind);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    FakeCloudBackend fake;
    // A confirm gets a 409 and the other operations a 400, since the confirm rows are about a
    // conflict and its message.
    if (answerKind == 0)
        fake.answer(FakeCloudBackend::parsed(answer.constData()));
    else if (answerKind == 1)
        fake.answer(FakeCloudBackend::error(FakeCloudBackend::httpError(operation == 2 ? 409 : 400, answer.constData())));
    else if (answerKind == 2)
        fake.answer(FakeCloudBackend::error(htmlPage()));
    else
        fake.answer(FakeCloudBackend::error(BackendError(BackendError::Kind::Network, BackendError::Area::Functions, QStringLiteral("down"))));
    const DesktopCloudRecordingService s(fake.backend());
    // Puts a result into the form of the expected column. The four texts go into one arg call,
    // which fills the places in a single pass, so a percent sign inside a message is not taken for
    // a place. A missing url leaves the part after the last bar empty.
    auto row = [](bool ok, const QString &action, const QString &message, const std::optional<QString> &url = {}) {
        return QStringLiteral("%1|%2|%3|%4").arg(ok ? QStringLiteral("true") : QStringLiteral("false"), action, message,
                                                 url.value_or(QString()));
    };
    QString got;
    QString function;
    // Stays null for sync, cancel and resume, so the last check then demands a null body of the
    // sent request.
    Json body;
    switch (operation) {
    case 0: {
        const auto r = *runTask(s.syncMembership()).value;
        got = row(r.success, r.status, r.message);
        function = QStringLiteral("sync-membership");
        break;
    }
    case 1: {
        const auto r = *runTask(s.createStripeCheckout(QStringLiteral("monthly"))).value;
        got = row(r.success, r.action, r.message, r.url);
        function = QStringLiteral("stripe-checkout");
        body = Json{{"plan", "monthly"}};
        break;
    }
    case 2: {
        // Confirm goes to the same function as checkout; the action and confirmed keys tell them
        // apart. The amount passed in travels along as expectedProrationCents with its minus sign
        // kept.
        const auto r = *runTask(s.confirmPlanChange(-3000, QStringLiteral("annual"))).value;
        got = row(r.success, QString(), r.message);
        function = QStringLiteral("stripe-checkout");
        body = Json::parse(R"({"plan":"annual","action":"confirm","confirmed":true,"expectedProrationCents":-3000})");
        break;
    }
    case 3: {
        const auto r = *runTask(s.cancelOrRefundMembership()).value;
        got = row(r.success, r.action, r.message);
        function = QStringLiteral("stripe-cancel");
        break;
    }
    default: {
        const auto r = *runTask(s.resumeMembership()).value;
        got = row(r.success, r.action, r.message);
        function = QStringLiteral("stripe-resume");
    }
    }
    QCOMPARE(got, expected);
    QCOMPARE(fake.sent[0].name, function);
    QCOMPARE(json::dump(fake.sent[0].body), json::dump(body));
}

// A false in the second column means that the result carries no time-out mark, although the call
// is cut off at the same limit as the others.
void TestCloudBillingCalls::paymentCallsWaitTwoMinutes_data()
{
    QTest::addColumn<int>("operation"); // 0 sync, 1 checkout, 2 preview, 3 confirm, 4 cancel, 5 resume
    QTest::addColumn<bool>("reportsTimeOut");
    // A slow payment provider may still carry a change out after 30 s; the result says when the call came to its
    // limit, so the caller can watch for the change.
    QTest::newRow("membership sync") << 0 << false;
    QTest::newRow("checkout") << 1 << true;
    QTest::newRow("plan-change quote") << 2 << false;
    QTest::newRow("plan-change confirmation") << 3 << true;
    QTest::newRow("cancel or refund") << 4 << true;
    QTest::newRow("resume") << 5 << true;
}

void TestCloudBillingCalls::paymentCallsWaitTwoMinutes()
{
    using namespace std::chrono_literals;
    QFETCH(int, operation);
    QFETCH(bool, reportsTimeOut);
    FakeCloudBackend fake;
    // No answer ever comes, so only the clock can end the call.
    fake.answer(FakeCloudBackend::hang());
    const DesktopCloudRecordingService s(fake.backend());
    bool timedOut = false;
    bool done = false;
    // The coroutine uses the lambda's captured references after it was suspended, so the lambda
    // has to be a named local that lives through the run; a temporary would be gone by then. The
    // task comes in by value, which keeps it in the coroutine's own frame while it waits.
    const auto wait = [&](auto task) -> QCoro::Task<> {
        auto result = co_await std::move(task);
        // Results without such a field compile too and leave the flag false. A task that threw
        // would skip the rest and leave done false, so done also shows that the cut-off came back
        // as a result.
        if constexpr (requires { result.timedOut; })
            timedOut = result.timedOut;
        done = true;
    };
    std::optional<QCoro::Task<>> running;
    switch (operation) {
    case 0: running.emplace(wait(s.syncMembership())); break;
    case 1: running.emplace(wait(s.createStripeCheckout(QStringLiteral("monthly")))); break;
    case 2: running.emplace(wait(s.previewPlanChange(QStringLiteral("annual")))); break;
    case 3: running.emplace(wait(s.confirmPlanChange(-3000, QStringLiteral("annual")))); break;
    case 4: running.emplace(wait(s.cancelOrRefundMembership())); break;
    default: running.emplace(wait(s.resumeMembership()));
    }
    // Lets the call get through its session step, so that the request is out before the clock
    // moves.
    QCoreApplication::processEvents();
    QCOMPARE(fake.sent.size(), size_t(1));
    QCOMPARE(fake.sent[0].limit.overall, std::optional<std::chrono::milliseconds>(120'000ms));
    // One second short of the limit the call must still be waiting; the next second makes exactly
    // 120. No real time goes by.
    m_clock.advance(119s);
    QCoreApplication::processEvents();
    QVERIFY2(!done, "cut off before two minutes");
    m_clock.advance(1s);
    // Waits in real time with the event loop running, because the result may need further events
    // after the clock has moved.
    QTRY_VERIFY(done);
    QCOMPARE(timedOut, reportsTimeOut);
}

void TestCloudBillingCalls::previewQuote_data()
{
    QTest::addColumn<int>("answerKind");  // 0 JSON, 1 HTTP error
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("amountDue");  // -1: no quote
    // The signed proration is added to the new price: 60180 - 4100 = 56080.
    QTest::newRow("quote") << 0
                           << QByteArray(R"({"success":true,"action":"preview","data":{"currentPlan":"monthly","newPriceKrw":60180,"prorationCents":-4100}})")
                           << qint64(56080);
    // Unlike the quota's byte count, a price given as text is not converted; the whole quote is
    // dropped and no error is thrown.
    QTest::newRow("price as text gives no quote") << 0 << QByteArray(R"({"success":true,"action":"preview","data":{"newPriceKrw":"9900"}})")
                                                  << qint64(-1);
    QTest::newRow("action other than preview") << 0 << QByteArray(R"({"success":true,"action":"checkout","data":{}})") << qint64(-1);
    QTest::newRow("HTTP error is no quote") << 1 << QByteArray(R"({"message":"x"})") << qint64(-1);
}

void TestCloudBillingCalls::previewQuote()
{
    QFETCH(int, answerKind);
    QFETCH(QByteArray, answer);
    QFETCH(qint64, amountDue);
    FakeCloudBackend fake;
    if (answerKind == 0)
        fake.answer(FakeCloudBackend::parsed(answer.constData()));
    else
        fake.answer(FakeCloudBackend::error(FakeCloudBackend::httpError(400, answer.constData())));
    const auto out = runTask(DesktopCloudRecordingService(fake.backend()).previewPlanChange(QStringLiteral("annual")));
    // The outer optional says that the call did not throw, which has to hold even for the HTTP
    // error. The inner one is empty when there is no quote.
    QVERIFY(out.value);
    QCOMPARE(out.value->has_value() ? (*out.value)->amountDueCents() : qint64(-1), amountDue);
    QCOMPARE(json::dump(fake.sent[0].body), QByteArray(R"({"plan":"annual","action":"preview"})"));
}

// The error sits in the session step, ahead of the code that turns billing failures into results,
// so even the billing actions throw. No answer is queued because no request may get as far as
// needing one.
void TestCloudBillingCalls::sessionErrorReachesEveryOperation()
{
    FakeCloudBackend fake;
    fake.sessionError = std::make_exception_ptr(
        BackendError(BackendError::Kind::Network, BackendError::Area::Auth, QStringLiteral("offline")));
    const QList<bool> threw = everyOperationThrows(fake);
    // The number of note calls in everyOperationThrows; an operation added there changes both
    // numbers. Checking the size first tells a missing call from one that did not throw.
    QCOMPARE(threw.size(), 21);
    QCOMPARE(threw.count(true), 21);
    QVERIFY(fake.sent.empty());
}

// This main sets up a QCoreApplication, so events work without a display. The moc file has to be
// included because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCloudBillingCalls)
#include "TestCloudBillingCalls.moc"
