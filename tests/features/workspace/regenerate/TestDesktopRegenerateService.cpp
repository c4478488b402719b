/*
 * Drives a summary regeneration job from submit through progress polls to result reads, against a
 * scripted REST API and a clock moved by hand, so 300 seconds of polling need no real waiting.
 * init() puts clock and fake sender into their global hooks, run() starts the task and steps the
 * clock until it is done, and FakeApi answers and logs the requests with their times. The tests
 * then compare outcome, reported progress, read counts and request times. Scripts have to be set
 * between init() and run().
 */
#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/regenerate/DesktopRegenerateService.h"
#include "features/workspace/suggestions/RestApiClient.h"

#include "RunTask.h"
#include "core/Clock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Scripted answers of the REST API, each "STATUS BODY" ("200 {...}"); the last of a list repeats. "NET" throws a
// network failure. Every answer is immediate, so the job loop runs as fast as the test moves the clock.
struct FakeApi
{
    QByteArray submit = "200 {\"job_id\":\"job_1\"}";
    QList<QByteArray> progress;
    QList<QByteArray> results;
    struct Call
    {
        QByteArray method;
        QString path;
        QByteArray body;
        qint64 atMs;
    };
    QList<Call> calls;
    int progressReads = 0;
    int resultReads = 0;
    bool finished = false;  // the progress said done: later reads of the path are result reads

    static RestApiClient::Reply reply(const QByteArray &script)
    {
        if (script == "NET")
            throw BackendError(BackendError::Kind::Network, BackendError::Area::Rest, QStringLiteral("refused"));
        // Splits at the first space only, so spaces inside the body survive: "503 <html>" is
        // status 503 with the body <html>.
        const qsizetype space = script.indexOf(' ');
        return {script.left(space).toInt(), space < 0 ? QByteArray() : script.mid(space + 1), "application/json"};
    }
    static QByteArray pick(const QList<QByteArray> &list, int index)
    {
        // Past the end the index is clamped: with three entries, reads 0, 1, 2, 3 give entries 0,
        // 1, 2, 2. An empty list answers with status 500 and no body.
        return list.isEmpty() ? QByteArray("500 ") : list.value(std::min<qsizetype>(index, list.size() - 1));
    }
    RestApiClient::Reply answer(const QByteArray &method, const QString &path, const QByteArray &body)
    {
        // Logged before an answer is made, so a request that ends in the "NET" throw still counts
        // in calls.
        calls.append({method, path, body, Clock::instance().nowMs()});
        if (path == QLatin1String("/v2/ai/reanalyze"))
            return reply(submit);
        // Decided ahead of the finished flag, so a cancel request is counted neither as a poll nor
        // as a result read.
        if (path.endsWith(QLatin1String("/cancel")))
            return reply("200 {}");
        if (!finished) {
            // The counter goes up before reply() can throw, so a network failure uses up its
            // script entry and the next read gets the following one.
            const RestApiClient::Reply r = reply(pick(progress, progressReads++));
            const auto json = json::parse(r.body).value_or(json::Json());
            // Has to turn true at the same reply at which the service stops polling, or polls and
            // result reads are counted under the wrong name. Progress 100 with the status
            // "finalizing" leaves it false; " DONE " passes after trimming and lower-casing.
            finished = json::flagAt(json, "stop_polling") || json::flagAt(json, "job_finished") ||
                       (json::numberAt(json, "progress") >= 100 &&
                        QStringList{"done", "completed"}.contains(json::textAt(json, "status").trimmed().toLower()));
            return r;
        }
        return reply(pick(results, resultReads++));
    }
    [[nodiscard]] int count(const QString &pathPart) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const Call &c) { return c.path.contains(pathPart); }));
    }
};

// submitBody() compares the serialised form of this segment byte for byte, so a value changed here
// has to be changed there too.
const json::Json kSegments = json::Json::array(
    {{{"speaker", "김하늘"}, {"text", "안녕하세요"}, {"start_time", 0.0}, {"end_time", 1.5}}});

} // namespace

// The _data methods supply rows to the test of the same name. QtTest calls init() and cleanup()
// around each row, so rows share no script, log or counters.
class TestDesktopRegenerateService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void jobLoop_data();
    void jobLoop();
    void submitBody();
    void deadlineAfter300Seconds();
    void cancelSendsCancelRequest_data();
    void cancelSendsCancelRequest();
    void submitNetworkFailurePassesThrough();

private:
    struct Run
    {
        std::shared_ptr<TaskOutcome<DesktopRegenResult>> outcome;
        QList<int> progress;
        qint64 elapsedMs = 0;
    };
    Run run(std::optional<QString> templateId = std::nullopt, int cancelAfterChecks = -1);
    [[nodiscard]] static QString errorOf(const TaskOutcome<DesktopRegenResult> &outcome);

    // Not rewound between tests, so times are compared as differences and not as absolute values.
    ManualClock m_clock;
    FakeApi m_api;
};

void TestDesktopRegenerateService::init()
{
    m_api = FakeApi();
    Clock::setInstance(&m_clock);
    // The lambda looks at m_api when a request comes, so scripts set after init() are used. The
    // timeout argument is ignored.
    RestApiClient::setSenderForTesting([this](QByteArray method, QString path, QByteArray body,
                                              std::chrono::milliseconds) -> QCoro::Task<RestApiClient::Reply> {
        co_return m_api.answer(method, path, body);
    });
}

void TestDesktopRegenerateService::cleanup()
{
    // The sender holds this object's pointer and the clock hook the address of a member, so both
    // are taken out before the object goes.
    RestApiClient::setSenderForTesting({});
    Clock::setInstance(nullptr);
}

// Moves the clock a second at a time, so that the job loop can wake, send its request and wait
// again. cancelAfterChecks is the number of cancel checks answered with false before the first
// true: 2 gives false, false, true, and the default -1 never cancels. After 400 steps it returns
// even if the task is unfinished.
TestDesktopRegenerateService::Run TestDesktopRegenerateService::run(std::optional<QString> templateId,
                                                                    int cancelAfterChecks)
{
    Run r;
    // Shared ownership keeps list and counter valid for the callbacks if the task outlives this
    // call.
    auto progress = std::make_shared<QList<int>>();
    auto checks = std::make_shared<int>(0);
    const qint64 start = m_clock.nowMs();
    r.outcome = startTask(DesktopRegenerateService::regenerate(
        kSegments, [checks, cancelAfterChecks] { return cancelAfterChecks >= 0 && (*checks)++ >= cancelAfterChecks; },
        [progress](int value) { progress->append(value); }, templateId));
    // Far past every limit of the loop (300 s of polls, then six result tries).
    for (int i = 0; i < 400 && !r.outcome->done; ++i)
        m_clock.advance(1s);
    r.progress = *progress;
    r.elapsedMs = m_clock.nowMs() - start;
    return r;
}

// The prefix keeps the two types apart: a BackendError escaping where a DesktopRegenerateError is
// expected fails the comparison even with the same text. No error gives a null string.
QString TestDesktopRegenerateService::errorOf(const TaskOutcome<DesktopRegenResult> &outcome)
{
    if (const auto e = outcome.errorAs<DesktopRegenerateError>())
        return e->message();
    if (const auto e = outcome.errorAs<BackendError>())
        return QStringLiteral("BackendError: ") + e->message();
    return outcome.error ? QStringLiteral("unknown error") : QString();
}

// In the reported column, rows that reach the result phase end with an extra 100. It is sent once
// polling is over, whether or not a result follows, as the rows with failed result reads show.
void TestDesktopRegenerateService::jobLoop_data()
{
    QTest::addColumn<QByteArray>("submit");
    QTest::addColumn<QList<QByteArray>>("progress");
    QTest::addColumn<QList<QByteArray>>("results");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<QString>("outcome");   // the first block's title, or "error: <message>"
    QTest::addColumn<int>("resultReads");

    const QByteArray ok = "200 {\"job_id\":\"job_1\"}";
    const QByteArray done = R"(200 {"progress":100,"status":"completed"})";
    const QByteArray result = R"(200 {"result":{"overview":"새 요약"}})";
    using L = QList<QByteArray>;
    using P = QList<int>;

    QTest::newRow("finishes: 42.5 reported as 43, then 100, result parsed")
        << ok << L{R"(200 {"progress":42.5,"status":"processing"})", R"(200 {"progress":100,"status":" DONE "})"}
        << L{result} << P{43, 100, 100} << "개요" << 1;
    QTest::newRow("submit refused: the reply's detail")
        << QByteArray(R"(400 {"detail":"전사 내용이 비어 있습니다"})") << L{} << L{} << P{}
        << "error: 전사 내용이 비어 있습니다" << 0;
    QTest::newRow("submit refused without a JSON body: the status")
        << QByteArray("503 <html>") << L{} << L{} << P{} << "error: 요약 재생성 요청 실패 (503)" << 0;
    // A finished job and a result are scripted although they must not be read: a service that
    // polled regardless would get a summary and fail the row.
    QTest::newRow("no job id: no polling") << QByteArray("200 {\"status\":\"queued\"}") << L{done} << L{result} << P{}
                                           << "error: 요약 재생성 작업 ID를 받지 못했습니다." << 0;
    QTest::newRow("empty job id") << QByteArray("200 {\"job_id\":\"\"}") << L{done} << L{result} << P{}
                                  << "error: 요약 재생성 작업 ID를 받지 못했습니다." << 0;
    QTest::newRow("a job id that would change the path is refused")
        << QByteArray(R"(200 {"job_id":"../admin/x"})") << L{done} << L{result} << P{}
        << "error: 요약 재생성 작업 ID를 받지 못했습니다." << 0;
    QTest::newRow("a numeric job id is read as its text") << QByteArray(R"(200 {"job_id":42})") << L{done} << L{result}
                                                          << P{100, 100} << "개요" << 1;
    QTest::newRow("404 on progress: 0 reported, not found") << ok << L{"404 {}"} << L{} << P{0}
                                                            << "error: 작업을 찾을 수 없습니다." << 0;
    QTest::newRow("a status saying not found") << ok << L{R"(200 {"progress":30,"status":"작업을 찾을 수 없음"})"}
                                               << L{} << P{0} << "error: 작업을 찾을 수 없습니다." << 0;
    QTest::newRow("negative progress: 0 reported, the server's message")
        << ok << L{R"(200 {"progress":-5,"status":"processing","message":"오류가 났습니다"})"} << L{} << P{0}
        << "error: 오류가 났습니다" << 0;
    // Both the 100 and stop_polling would end the polling as a success, so this row fixes that the
    // failure status wins. The result phase is not entered, hence a single 100.
    QTest::newRow("FAILED in capitals fails even at 100, default message")
        << ok << L{R"(200 {"progress":100,"status":" FAILED ","stop_polling":true})"} << L{} << P{100}
        << "error: 요약 재생성에 실패했습니다." << 0;
    // 150 is capped but does not finish, as "processing" is no final status. The next reply
    // finishes at 10 through its flag, and the end of polling adds the last 100.
    QTest::newRow("150 reported as 100; stop_polling finishes at any progress")
        << ok << L{R"(200 {"progress":150,"status":"processing"})", R"(200 {"progress":10,"stop_polling":true})"}
        << L{result} << P{100, 10, 100} << "개요" << 1;
    QTest::newRow("missing progress counts as 0") << ok << L{R"(200 {"status":"processing"})", done} << L{result}
                                                  << P{0, 100, 100} << "개요" << 1;
    // Nothing is reported and nothing retried, unlike a missing value, which counts as 0, and an
    // unreadable reply, which is asked for again.
    QTest::newRow("progress that is not a number fails")
        << ok << L{R"(200 {"progress":"50%","status":"processing"})"} << L{} << P{}
        << "error: 요약 재생성 진행률을 읽지 못했습니다." << 0;
    QTest::newRow("garbled and failed progress reads are retried")
        << ok << L{"500 {}", "200 not json", "200 [1]", "NET", done} << L{result} << P{100, 100} << "개요" << 1;
    QTest::newRow("result tried until a reply carries one")
        << ok << L{done} << L{"500 {}", R"(200 {"status":"saving"})", "NET", result} << P{100, 100} << "개요" << 4;
    QTest::newRow("cloud-shaped summaryBlocks at the top level")
        << ok << L{done} << L{R"(200 {"summaryBlocks":[{"title":"요점","text":"x"}]})"} << P{100, 100} << "요점" << 1;
    // The single reply repeats for all six reads. Five are passed over for lack of a marker; the
    // sixth is the last chance and is parsed as it stands.
    QTest::newRow("six replies without a result marker: the sixth is parsed")
        << ok << L{done} << L{R"(200 {"status":"saving","summary":"통째 요약"})"} << P{100, 100} << "AI 요약" << 6;
    QTest::newRow("six failed reads: no result") << ok << L{done} << L{"500 {}"} << P{100, 100}
                                                 << "error: 요약 재생성 결과를 받지 못했습니다." << 6;
    // One read only: the result key makes the reply final, but a blank overview and an empty
    // keyword list yield no block.
    QTest::newRow("a result without any block fails instead of emptying the summary")
        << ok << L{done} << L{R"(200 {"result":{"overview":"  ","keywords":[]}})"} << P{100, 100}
        << "error: 요약 재생성 결과를 받지 못했습니다." << 1;
}

void TestDesktopRegenerateService::jobLoop()
{
    QFETCH(QByteArray, submit);
    QFETCH(QList<QByteArray>, progress);
    QFETCH(QList<QByteArray>, results);
    QFETCH(QList<int>, reported);
    QFETCH(QString, outcome);
    QFETCH(int, resultReads);
    m_api.submit = submit;
    m_api.progress = progress;
    m_api.results = results;

    const Run r = run();
    QVERIFY(r.outcome->done);
    // A value without blocks takes the error branch and gives "error: " with nothing after it,
    // which no row expects.
    const QString got = r.outcome->value && !r.outcome->value->summaryBlocks.isEmpty()
                            ? r.outcome->value->summaryBlocks.first().title()
                            : QStringLiteral("error: ") + errorOf(*r.outcome);
    QCOMPARE(got, outcome);
    QCOMPARE(r.progress, reported);
    QCOMPARE(m_api.resultReads, resultReads);

    // Polls one second apart, the first one second after the job id; result tries two seconds apart.
    qint64 previousPoll = m_api.calls.isEmpty() ? 0 : m_api.calls.first().atMs;
    // calls[0] is the submit and the polls follow at 1 to progressReads. Answers are immediate, so
    // the submit's time is also when the job id arrived; two polls come 1000 and 2000 ms after it.
    for (int i = 1, polls = 0; i < m_api.calls.size() && polls < m_api.progressReads; ++i, ++polls) {
        QCOMPARE(m_api.calls[i].atMs - previousPoll, qint64(1000));
        previousPoll = m_api.calls[i].atMs;
    }
    // The first result read stands at index 1 + progressReads, so the gaps start one later: after
    // one poll, index 3 is compared with index 2.
    for (int i = 1 + m_api.progressReads + 1; i < m_api.calls.size(); ++i)
        QCOMPARE(m_api.calls[i].atMs - m_api.calls[i - 1].atMs, qint64(2000));
}

void TestDesktopRegenerateService::submitBody()
{
    m_api.progress = {R"(200 {"progress":100,"status":"done"})"};
    m_api.results = {R"(200 {"overview":"o"})"};
    (void)run(QStringLiteral("meeting_minutes"));
    // Otherwise the second run's first poll would be answered as a result read. The log goes on,
    // so its submit is searched for behind the first call.
    m_api.finished = false;
    (void)run();
    QCOMPARE(m_api.calls.first().method, QByteArray("POST"));
    QCOMPARE(m_api.calls.first().body,
             QByteArray(R"({"segments":[{"speaker":"김하늘","text":"안녕하세요","start_time":0.0,"end_time":1.5}],)"
                        R"("target_language":"한국어","summary_template":"meeting_minutes"})"));
    const auto second = std::find_if(m_api.calls.begin() + 1, m_api.calls.end(),
                                     [](const FakeApi::Call &c) { return c.path == QLatin1String("/v2/ai/reanalyze"); });
    QVERIFY(second != m_api.calls.end());
    QVERIFY2(second->body.endsWith(R"("summary_template":""})"), second->body);
    QCOMPARE(m_api.calls[1].path, QStringLiteral("/job-progress/job_1"));
}

void TestDesktopRegenerateService::deadlineAfter300Seconds()
{
    // Done at 100 only with a known status: this one keeps the loop polling.
    m_api.progress = {R"(200 {"progress":100,"status":"finalizing"})"};
    const Run r = run();
    QCOMPARE(errorOf(*r.outcome), QStringLiteral("요약 재생성 시간이 초과되었습니다."));
    // One poll a second fills the 300 s with 300 polls. The time-out comes with no further wait
    // and no result read.
    QCOMPARE(m_api.progressReads, 300);
    QCOMPARE(r.elapsedMs, qint64(300'000));
    QCOMPARE(m_api.resultReads, 0);
}

// The numbers fit one cancel check before each read: with 4, three checks cover the polls, the
// fourth the first result try, and the fifth returns true.
void TestDesktopRegenerateService::cancelSendsCancelRequest_data()
{
    QTest::addColumn<int>("falseChecks");
    QTest::addColumn<int>("progressReads");
    QTest::addColumn<int>("resultReads");

    QTest::newRow("before the first poll") << 0 << 0 << 0;
    QTest::newRow("between polls") << 2 << 2 << 0;
    QTest::newRow("while fetching the result") << 4 << 3 << 1;
}

void TestDesktopRegenerateService::cancelSendsCancelRequest()
{
    QFETCH(int, falseChecks);
    QFETCH(int, progressReads);
    QFETCH(int, resultReads);
    m_api.progress = {R"(200 {"progress":10})", R"(200 {"progress":50})", R"(200 {"progress":100,"status":"done"})"};
    m_api.results = {"500 {}"};
    const Run r = run(std::nullopt, falseChecks);
    const auto error = r.outcome->errorAs<DesktopRegenerateError>();
    QVERIFY(error && error->isCancelled());
    QCOMPARE(error->message(), QStringLiteral("__regen_cancelled__"));
    QCOMPARE(m_api.progressReads, progressReads);
    QCOMPARE(m_api.resultReads, resultReads);
    QCOMPARE(m_api.calls.last().method, QByteArray("POST"));
    QCOMPARE(m_api.calls.last().path, QStringLiteral("/job/job_1/cancel"));
    QCOMPARE(m_api.count(QStringLiteral("/cancel")), 1);
}

void TestDesktopRegenerateService::submitNetworkFailurePassesThrough()
{
    m_api.submit = "NET";
    const Run r = run();
    // A network failure is retried during polls and result reads, but at the submit it ends the
    // task at once and reaches the caller in its own type. The single logged call is that submit.
    const auto error = r.outcome->errorAs<BackendError>();
    QVERIFY(error);
    QCOMPARE(error->kind(), BackendError::Kind::Network);
    QCOMPARE(m_api.calls.size(), 1);
}

// No widget is used, so a core application is enough. The .moc include is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDesktopRegenerateService)
#include "TestDesktopRegenerateService.moc"
