/*
 * Drives the recording, AI-note and share-link calls with answers queued in a FakeCloudBackend,
 * then checks the requests it recorded, the values returned and the form a failure takes.
 * failureOf turns an outcome into text so that a data row can name its failure, and request builds
 * the share request the link tests have in common. Calls normally run to their end in runTask; the
 * AI result test starts its call instead and moves the shared ManualClock step by step. The clock
 * keeps its time between tests, so shareBody sets it before it works out an expiry.
 */
#include "FakeCloudBackend.h"
#include "FixedZone.h"
#include "PositiveWait.h"
#include "RunTask.h"

#include "services/cloud/CloudChangeError.h"
#include "features/workspace/domain/DesktopShareExpiry.h"
#include "services/cloud/CloudShareLinkCalls.h"
#include "services/cloud/CloudRecordingCalls.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <QTest>

#include <functional>

using json::Json;
using namespace std::chrono_literals;

namespace {
// What a change threw, in the form the screens read: the CloudChangeError's text, or the BackendError's kind.
template<typename T> QString failureOf(const TaskOutcome<T> &out)
{
    // Asked first, because a task still running has no error yet and would otherwise read as
    // having none.
    if (!out.done)
        return QStringLiteral("<still running>");
    if (auto e = out.template errorAs<CloudChangeError>())
        return e->text();
    // The kind goes in as its number, and the data rows build theirs from the same enum, so
    // reordering the enum does not break them.
    if (auto e = out.template errorAs<BackendError>())
        return QStringLiteral("BackendError %1 %2").arg(int(e->kind())).arg(e->status());
    // Tells an exception of an unexpected type from a call that did not fail at all.
    return out.error ? QStringLiteral("<other error>") : QStringLiteral("<no error>");
}

// The report options, names and PDF are filled in even for a plain link, so shareBody can show
// that the template id alone decides whether they are sent. Without withPdf the PDF stays unset,
// which the body gives as null.
DesktopShareRequest request(bool report, bool withPdf = true)
{
    DesktopShareRequest::Fields f;
    f.sourceType = DesktopShareSourceType::aiNote;
    f.sourceId = QStringLiteral("n1");
    f.title = QStringLiteral("주간 정리");
    f.hasAiResult = true;
    f.reportTemplateName = QStringLiteral("회의 보고서");
    f.reportOptions = Json{{"includeTranscript", true}};
    if (withPdf)
        f.reportPdfBase64 = QStringLiteral("JVBERi0=");
    f.reportFileName = QStringLiteral("report.pdf");
    if (report)
        f.reportTemplateId = QStringLiteral("meeting");
    return DesktopShareRequest(f);
}
} // namespace

// The recording, AI-note and share-link calls of the cloud service against a scripted backend: the queries and
// bodies sent, the AI result's limits and its one retry on the test's clock, and the ways each call fails.
class TestCloudRecordingCalls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    void recordingQueries();
    void noRecordingsNoAiRead();
    void rowsPastTheLimitsAreNotKept();
    void recordingRowsMustBeObjects_data();
    void recordingRowsMustBeObjects();
    void aiResultLimitsAndRetry_data();
    void aiResultLimitsAndRetry();
    void changeFailures_data();
    void changeFailures();
    void readFallbacks_data();
    void readFallbacks();
    void generatedNoteTakesTheReplyId();
    void shareBody_data();
    void shareBody();
    void shareLinkLimits();

private:
    ManualClock m_clock{1'767'225'600'000};
};

void TestCloudRecordingCalls::initTestCase()
{
    // The zone is fixed before the first test runs, so the Seoul hours named below do not depend
    // on the machine.
    fixed_zone::seoul();
    Clock::setInstance(&m_clock);
}

// The reads run one after the other because the second asks by the ids the first returned: a and b
// become in.(a,b), percent-encoded in the query. The rows are then joined by recording_id, so b
// gets its 4 transcripts and a, which has no AI row, counts as having no result.
void TestCloudRecordingCalls::recordingQueries()
{
    FakeCloudBackend fake;
    fake.answer(FakeCloudBackend::parsed(R"([{"id":"a","recorded_at":"2026-01-01T01:00:00Z"},
                                            {"id":"b","recorded_at":"2026-01-01T02:00:00Z"}])"));
    fake.answer(FakeCloudBackend::parsed(R"([{"recording_id":"b","transcript_count":4}])"));
    const auto out = runTask(DesktopCloudRecordingService(fake.backend()).fetchActiveRecordings());
    QVERIFY(out.value);
    // One session step covers both requests.
    QCOMPARE(fake.sessionSteps, 1);
    QCOMPARE(fake.sent.size(), size_t(2));
    QCOMPARE(fake.sent[0].name, QStringLiteral("cloud_recording_objects"));
    QCOMPARE(fake.sent[0].query,
             QStringLiteral("select=id%2Cfile_name%2Csize_bytes%2Cstatus%2Crecorded_at%2Ccreated_at%2Cuploaded_at"
                            "&status=eq.active&object_type=eq.audio"
                            "&order=recorded_at.desc.nullslast%2Ccreated_at.desc.nullslast&limit=100"));
    // Only the AI rows of the listed recordings, so an account with more than 200 results still gets its
    // counters.
    QCOMPARE(fake.sent[1].name, QStringLiteral("cloud_recording_ai_results"));
    QCOMPARE(fake.sent[1].query, QStringLiteral("select=recording_id%2Ctranscript_count%2Csummary_count%2Chas_mindmap"
                                                "&status=eq.active&recording_id=in.%28a%2Cb%29&limit=200"));
    const auto &list = *out.value;
    // The query asks for the newest first, which decides what the limit of 100 keeps. The returned
    // list has its own order, so a at 10:00 stands before b at 11:00, Seoul time.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].id(), QStringLiteral("a"));  // same day: the earlier first
    QVERIFY(!list[0].hasAiResult());
    QCOMPARE(list[1].transcriptCount(), qint64(4));
}

// Without ids there are no AI rows to ask for, so the second read is left out and one queued
// answer is enough.
void TestCloudRecordingCalls::noRecordingsNoAiRead()
{
    FakeCloudBackend fake;
    fake.answer(FakeCloudBackend::parsed("[]"));
    const auto out = runTask(DesktopCloudRecordingService(fake.backend()).fetchActiveRecordings());
    QVERIFY(out.value && out.value->isEmpty());
    QCOMPARE(fake.sent.size(), size_t(1));
}

// A backend that sends more than the read asks for is not believed beyond it: 200,000 recording rows froze the
// window for about 130 s. The first 100 recordings and the first 200 AI rows are kept, whatever follows them.
void TestCloudRecordingCalls::rowsPastTheLimitsAreNotKept()
{
    json::Json recordings = json::Json::array();
    for (int i = 0; i < 200'000; ++i)
        recordings.push_back({{"id", "r" + std::to_string(i)}, {"recorded_at", "2026-01-01T01:00:00Z"}});
    recordings.push_back(3);  // past the limit: not even looked at
    json::Json aiRows = json::Json::array();
    // Recordings r0 to r99 are named three times each, 100 rows apart. For example, r5 has rows 5,
    // 105 and 205; the first 200 rows hold 5 and 105, and the later one wins, so its count is 105.
    for (int i = 0; i < 300; ++i)
        aiRows.push_back({{"recording_id", "r" + std::to_string(i % 100)}, {"transcript_count", i}});
    FakeCloudBackend fake;
    // Takes a ready Json value instead of text to parse, and moves it, since copying 200,001 rows
    // would be wasted work.
    fake.answer(FakeCloudBackend::value(std::move(recordings)));
    fake.answer(FakeCloudBackend::value(std::move(aiRows)));
    const auto out = runTask(DesktopCloudRecordingService(fake.backend()).fetchActiveRecordings());
    // The trailing 3 would fail the read as malformed if it were looked at, so a value here shows
    // that reading stopped at the limit.
    QVERIFY2(out.value, out.describe().constData());
    QCOMPARE(out.value->size(), qsizetype(CloudRecordingCalls::kRecordingLimit));
    for (const DesktopCloudRecording &r : *out.value) {
        // Rows 200 to 299 would have given 200 + n; the later of the first 200 rows wins.
        const qint64 n = r.id().mid(1).toLongLong();
        QCOMPARE(r.transcriptCount(), 100 + n);
    }
}

// One element that is not an object fails the whole read, even next to a good row. The AI-note
// list is more lenient and skips such entries, as readFallbacks shows.
void TestCloudRecordingCalls::recordingRowsMustBeObjects_data()
{
    QTest::addColumn<QByteArray>("recordings");
    QTest::addColumn<QByteArray>("aiRows");
    QTest::newRow("recording row that is a number") << QByteArray(R"([{"id":"a"},3])") << QByteArray();
    QTest::newRow("AI row that is a text") << QByteArray(R"([{"id":"a"}])") << QByteArray(R"(["a"])");
}

void TestCloudRecordingCalls::recordingRowsMustBeObjects()
{
    QFETCH(QByteArray, recordings);
    QFETCH(QByteArray, aiRows);
    FakeCloudBackend fake;
    fake.answer(FakeCloudBackend::parsed(recordings.constData()));
    // The first row queues no second answer, because the read already fails at the recordings and
    // does not get to the AI rows.
    if (!aiRows.isEmpty())
        fake.answer(FakeCloudBackend::parsed(aiRows.constData()));
    const auto out = runTask(DesktopCloudRecordingService(fake.backend()).fetchActiveRecordings());
    const auto e = out.errorAs<BackendError>();
    QVERIFY(e);
    QCOMPARE(e->kind(), BackendError::Kind::Malformed);
}

void TestCloudRecordingCalls::aiResultLimitsAndRetry_data()
{
    QTest::addColumn<bool>("sessionHangs");
    QTest::addColumn<QList<int>>("attempts");  // 0 answers the result, 1 hangs, 2 fails with 500, 3 success without result
    QTest::addColumn<int>("sentCalls");
    QTest::addColumn<QString>("outcome");  // "result", "none" or the failure
    // A time-out brings no HTTP status, so the second number is 0.
    const QString timeout = QStringLiteral("BackendError %1 0").arg(int(BackendError::Kind::Timeout));
    QTest::newRow("first attempt hangs, the second answers") << false << QList<int>{1, 0} << 2 << QStringLiteral("result");
    QTest::newRow("both attempts hang: the second time-out propagates") << false << QList<int>{1, 1} << 2 << timeout;
    // The retry is for an attempt that hangs. A 500 is an answer, so it goes to the caller after a
    // single request.
    QTest::newRow("a 500 is never retried") << false << QList<int>{2} << 1
                                            << QStringLiteral("BackendError %1 500").arg(int(BackendError::Kind::Http));
    QTest::newRow("session step past 15 s fails at once, nothing sent") << true << QList<int>{} << 0 << timeout;
    // Neither a failure nor a reason to retry: the call returns, with nothing inside.
    QTest::newRow("success without a result object is nothing") << false << QList<int>{3} << 1 << QStringLiteral("none");
}

void TestCloudRecordingCalls::aiResultLimitsAndRetry()
{
    QFETCH(bool, sessionHangs);
    QFETCH(QList<int>, attempts);
    QFETCH(int, sentCalls);
    QFETCH(QString, outcome);
    FakeCloudBackend fake;
    fake.sessionHangs = sessionHangs;
    for (int a : attempts) {
        if (a == 0)
            fake.answer(FakeCloudBackend::parsed(R"({"success":true,"data":{"result":{"summaryBlocks":[{"text":"요약"}]}}})"));
        else if (a == 1)
            fake.answer(FakeCloudBackend::hang());
        else if (a == 2)
            fake.answer(FakeCloudBackend::error(FakeCloudBackend::httpError(500, R"({"message":"boom"})")));
        else
            fake.answer(FakeCloudBackend::parsed(R"({"success":true,"data":{}})"));
    }
    // startTask hands back the outcome while the call is still waiting, so the clock can be moved
    // in between. The service is a temporary that ends with this line, so the running call has to
    // hold on its own to whatever it needs.
    auto out = startTask(DesktopCloudRecordingService(fake.backend()).fetchAiResult(QStringLiteral("r1")));
    // The session may take up to 15 s and each attempt up to 20 s: nothing ends a moment before a limit.
    const bool firstHangs = attempts.value(0, 0) == 1;
    // The default in value() covers the session row: its list is empty, so the lookup gives 0 and
    // does not count as a hanging attempt.
    if (sessionHangs || firstHangs) {
        // One millisecond short of the limit the call must still be waiting: 14,999 + 1 = 15,000
        // for the session, 19,999 + 1 = 20,000 for an attempt. The limit is tested from both
        // sides, so a shorter one and a longer one both fail.
        m_clock.advance(sessionHangs ? 14'999ms : 19'999ms);
        QVERIFY(!out->done);
        // The session step comes before the request, so nothing is out while it hangs.
        QCOMPARE(fake.sent.size(), size_t(sessionHangs ? 0 : 1));
        m_clock.advance(1ms);
    }
    if (firstHangs && attempts.value(1, 0) == 1) {
        // The retry is out as soon as the first attempt reaches its limit, and it gets a fresh 20
        // s, so two hanging attempts take 40 s in all.
        QCOMPARE(fake.sent.size(), size_t(2));
        m_clock.advance(19'999ms);
        QVERIFY(!out->done);
        m_clock.advance(1ms);
    }
    // The answer is read on the pool; the step ends at the event loop's next turns.
    QVERIFY(positive_wait::until([&out]() { return out->done; }));
    QCOMPARE(int(fake.sent.size()), sentCalls);
    // A retry repeats the first attempt exactly, with the same body under the same limit.
    for (const auto &s : fake.sent) {
        QCOMPARE(json::dump(s.body), QByteArray(R"({"action":"get_ai_result","recordingId":"r1"})"));
        QCOMPARE(s.limit.overall, std::optional<std::chrono::milliseconds>(20'000ms));
    }
    if (outcome == QLatin1String("result")) {
        // The outer optional says that the call returned, the inner one that the answer held a
        // result. The outcome "none" is the outer without the inner.
        QVERIFY(out->value && out->value->has_value());
        QCOMPARE((*out->value)->summaryBlocks().size(), 1);
        QCOMPARE((*out->value)->summaryBlocks().constFirst().text(), QStringLiteral("요약"));
    } else if (outcome == QLatin1String("none")) {
        QVERIFY(out->value && !out->value->has_value());
    } else {
        QCOMPARE(failureOf(*out), outcome);
    }
}

// An unsuccessful reply becomes a CloudChangeError whose text has the Exception prefix, then the
// backend's message or, if that is missing or empty, a fixed sentence for the operation. An HTTP
// error is not reworded and stays a BackendError.
void TestCloudRecordingCalls::changeFailures_data()
{
    QTest::addColumn<int>("operation");  // 0 delete recording, 1 generate note, 2 delete note, 3 create link, 4 revoke, 5 delete link
    QTest::addColumn<QByteArray>("reply");  // "500" for a status of 500
    QTest::addColumn<QString>("failure");
    QTest::newRow("delete recording: empty message gives the sentence")
        << 0 << QByteArray(R"({"success":false,"message":""})") << QStringLiteral("Exception: 클라우드 녹음을 삭제하지 못했습니다.");
    QTest::newRow("delete recording: 500 is the client's error, not the sentence")
        << 0 << QByteArray("500") << QStringLiteral("BackendError %1 500").arg(int(BackendError::Kind::Http));
    // The spaces at both ends stay, so two follow the colon: one from the prefix and one from the
    // message.
    QTest::newRow("delete recording: the backend's message untrimmed")
        << 0 << QByteArray(R"({"success":false,"message":" 이미 삭제된 녹음입니다. "})")
        << QStringLiteral("Exception:  이미 삭제된 녹음입니다. ");
    QTest::newRow("success as text is no success") << 0 << QByteArray(R"({"success":"true"})")
                                                   << QStringLiteral("Exception: 클라우드 녹음을 삭제하지 못했습니다.");
    // A list has no success field, so it counts as an unsuccessful reply and not as a malformed
    // one.
    QTest::newRow("reply that is a list") << 2 << QByteArray(R"([true])") << QStringLiteral("Exception: AI 노트를 삭제하지 못했습니다.");
    // Success alone is not enough: the generated note has to be there. When it is not, the message
    // is used even though the reply calls itself a success.
    QTest::newRow("generate: success without a note fails with the message")
        << 1 << QByteArray(R"({"success":true,"data":{},"message":"노트 한도를 넘었습니다."})")
        << QStringLiteral("Exception: 노트 한도를 넘었습니다.");
    // A note that is a text and not an object counts the same as no note.
    QTest::newRow("generate: no note and no message") << 1 << QByteArray(R"({"success":true,"data":{"note":"x"}})")
                                                      << QStringLiteral("Exception: AI 노트를 생성하지 못했습니다.");
    // Creating has to give the new link back, so a success without data is a failure.
    QTest::newRow("create: success without data") << 3 << QByteArray(R"({"success":true})")
                                                  << QStringLiteral("Exception: 공유 링크를 생성하지 못했습니다.");
    QTest::newRow("revoke") << 4 << QByteArray(R"({"success":false})") << QStringLiteral("Exception: 공유 링크를 중지하지 못했습니다.");
    QTest::newRow("delete link") << 5 << QByteArray(R"({"success":null})") << QStringLiteral("Exception: 공유 링크를 삭제하지 못했습니다.");
}

void TestCloudRecordingCalls::changeFailures()
{
    QFETCH(int, operation);
    QFETCH(QByteArray, reply);
    QFETCH(QString, failure);
    FakeCloudBackend fake;
    // The text 500 is a mark for this test and is not parsed as a reply. The message in that
    // error's body must not show up in the failure, which names only the kind and the status.
    if (reply == "500")
        fake.answer(FakeCloudBackend::error(FakeCloudBackend::httpError(500, R"({"message":"서버 오류"})")));
    else
        fake.answer(FakeCloudBackend::parsed(reply.constData()));
    const DesktopCloudRecordingService service(fake.backend());
    QString got;
    switch (operation) {
    case 0: got = failureOf(runTask(service.deleteRecording(QStringLiteral("r1")))); break;
    case 1: got = failureOf(runTask(service.generateAiNote(QStringLiteral("digest"), QStringLiteral("week"), {}))); break;
    case 2: got = failureOf(runTask(service.deleteAiNote(QStringLiteral("n1")))); break;
    case 3: got = failureOf(runTask(service.createShareLink(std::nullopt, request(false), DesktopShareScope::full))); break;
    case 4: got = failureOf(runTask(service.revokeShareLink(QStringLiteral("l1")))); break;
    case 5: got = failureOf(runTask(service.deleteShareLink(QStringLiteral("l1")))); break;
    }
    QCOMPARE(got, failure);
}

// An unsuccessful reply means different things here: the audio read just returns no address, while
// the two list reads fail. A list comes back empty when the reply is successful but holds
// something other than a list.
void TestCloudRecordingCalls::readFallbacks_data()
{
    QTest::addColumn<int>("operation");  // 0 audio address, 1 notes, 2 links
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("count");  // audio: 1 for an address; -1: the read fails
    QTest::newRow("empty audio address is nothing") << 0 << QByteArray(R"({"success":true,"data":{"audioUrl":""}})") << 0;
    QTest::newRow("audio address") << 0 << QByteArray(R"({"success":true,"data":{"audioUrl":"https://x/a.mp3"}})") << 1;
    QTest::newRow("audio without success") << 0 << QByteArray(R"({"success":false,"data":{"audioUrl":"https://x"}})") << 0;
    // Of the five entries n1 and n2 stay. The empty id, the object without an id and the number 5
    // go; n2 is kept although its note is null.
    QTest::newRow("notes: ids missing or empty are dropped, non-objects skipped")
        << 1 << QByteArray(R"({"success":true,"data":{"notes":[{"id":"n1"},{"id":""},{},5,{"id":"n2","note":null}]}})") << 2;
    QTest::newRow("notes not a list") << 1 << QByteArray(R"({"success":true,"data":{"notes":{"id":"n1"}}})") << 0;
    QTest::newRow("notes without success: a failed read, not an empty list")
        << 1 << QByteArray(R"({"data":{"notes":[{"id":"n1"}]}})") << -1;
    QTest::newRow("links: ids missing are dropped") << 2 << QByteArray(R"({"success":true,"data":{"links":[{"id":"l1"},{"title":"x"}]}})") << 1;
    QTest::newRow("links: a list that is not a list is empty") << 2 << QByteArray(R"({"success":true,"data":{"links":{}}})") << 0;
    // Shown as an empty list, a share-link read without success would also zero the sidebar's count.
    QTest::newRow("links without success: a failed read") << 2 << QByteArray(R"({"success":false,"message":"busy"})") << -1;
    // The body is valid JSON, a text in quotes, so it gets past parsing and fails for want of
    // success.
    QTest::newRow("links: an HTML body is no success: a failed read") << 2 << QByteArray(R"("<html>")") << -1;
}

void TestCloudRecordingCalls::readFallbacks()
{
    QFETCH(int, operation);
    QFETCH(QByteArray, reply);
    QFETCH(int, count);
    FakeCloudBackend fake;
    fake.answer(FakeCloudBackend::parsed(reply.constData()));
    const DesktopCloudRecordingService service(fake.backend());
    int got = -1;
    if (operation == 0) {
        const auto out = runTask(service.fetchAudioUrl(QStringLiteral("r1")));
        // The audio read has to return in each of its rows, even the unsuccessful one, so the
        // count is 0 or 1 here and not -1.
        QVERIFY(out.value);
        got = out.value->has_value() ? 1 : 0;
        QCOMPARE(json::dump(fake.sent[0].body), QByteArray(R"({"action":"get_audio_url","recordingId":"r1"})"));
    } else if (operation == 1) {
        const auto out = runTask(service.fetchAiNotes());
        // Makes sure that the call has ended, so that a missing value means a failed read and not
        // one still running.
        QVERIFY(out.done);
        got = out.value ? int(out.value->size()) : -1;
        QCOMPARE(json::dump(fake.sent[0].body), QByteArray(R"({"action":"list_ai_notes"})"));
        // Every note carries its mind-map picture: the list is cut off only when it stops coming.
        QVERIFY(!fake.sent[0].limit.overall);
        QCOMPARE(fake.sent[0].limit.withoutProgress, std::optional<std::chrono::milliseconds>(30'000ms));
    } else {
        const auto out = runTask(service.fetchShareLinks());
        QVERIFY(out.done);
        got = out.value ? int(out.value->size()) : -1;
        QCOMPARE(json::dump(fake.sent[0].body), QByteArray(R"({"action":"list_share_links"})"));
    }
    QCOMPARE(got, count);
    // One function serves all three reads; the action in the body picks the operation.
    QCOMPARE(fake.sent[0].name, QStringLiteral("cloud-recording-upload"));
}

// The reply has two ids. The one beside the note, the number 77, wins over the one inside it and
// is turned into text, while the title still comes from the note.
void TestCloudRecordingCalls::generatedNoteTakesTheReplyId()
{
    FakeCloudBackend fake;
    fake.answer(FakeCloudBackend::parsed(R"({"success":true,"data":{"noteId":77,"note":{"id":"old","title":"이번 주 정리"}}})"));
    // The arguments run mode, period, recordings, but the body has recordingIds, period, mode. Two
    // texts in a row are easily swapped, and the body check below would catch that.
    const auto out = runTask(DesktopCloudRecordingService(fake.backend())
                                 .generateAiNote(QStringLiteral("meeting"), QStringLiteral("week"),
                                                 {QStringLiteral("r1"), QStringLiteral("r2")}));
    QVERIFY(out.value);
    QCOMPARE(out.value->id(), std::optional<QString>(QStringLiteral("77")));
    QCOMPARE(out.value->title(), QStringLiteral("이번 주 정리"));
    QCOMPARE(json::dump(fake.sent[0].body),
             QByteArray(R"({"action":"generate_ai_note","recordingIds":["r1","r2"],"period":"week","mode":"meeting"})"));
    // Writing a note takes the AI a while; the client's 30 s default would cut it off.
    QCOMPARE(fake.sent[0].limit.overall, std::optional<std::chrono::milliseconds>(180'000ms));
}

// Bodies are compared byte for byte, so the order of the keys is checked too. The head holds what
// the four rows have in common; a row adds the expiry and, for a report, the report keys.
void TestCloudRecordingCalls::shareBody_data()
{
    QTest::addColumn<int>("expiry");  // a DesktopShareExpiry value
    QTest::addColumn<bool>("report");
    QTest::addColumn<bool>("withPdf");
    QTest::addColumn<QByteArray>("body");
    const QByteArray head = R"({"action":"create_share_link","sourceType":"ai_note","sourceId":"n1","title":"주간 정리",)"
                            R"("shareScope":"transcript_summary",)";
    QTest::newRow("unlimited sends expiresAt as null; no template, no report keys")
        << int(DesktopShareExpiry::unlimited) << false << true << head + R"("expiresAt":null})";
    QTest::newRow("one day from 10:00 in Seoul is 01:00 UTC the next day")
        << int(DesktopShareExpiry::oneDay) << false << true << head + R"("expiresAt":"2026-01-02T01:00:00.000Z"})";
    QTest::newRow("a report sends its four keys")
        << int(DesktopShareExpiry::unlimited) << true << true
        << head + R"("expiresAt":null,"reportTemplateId":"meeting","reportOptions":{"includeTranscript":true},)"
                  R"("reportPdfBase64":"JVBERi0=","reportFileName":"report.pdf"})";
    // A missing PDF keeps its key, so the four report keys are sent together or not at all.
    QTest::newRow("a report without its PDF sends null")
        << int(DesktopShareExpiry::unlimited) << true << false
        << head + R"("expiresAt":null,"reportTemplateId":"meeting","reportOptions":{"includeTranscript":true},)"
                  R"("reportPdfBase64":null,"reportFileName":"report.pdf"})";
}

// Calls createBody directly, with no service or backend. The clock has to be set before the expiry
// is worked out, because one day counts from the present and aiResultLimitsAndRetry may have moved
// it.
void TestCloudRecordingCalls::shareBody()
{
    QFETCH(int, expiry);
    QFETCH(bool, report);
    QFETCH(bool, withPdf);
    QFETCH(QByteArray, body);
    // 10:00 in Seoul.
    m_clock.setNow(QDateTime::fromString(QStringLiteral("2026-01-01T01:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
    // The row carries the expiry as a plain int, which is turned back into the enum here. An
    // unlimited expiry gives no date, and createBody writes that as null.
    const auto expiresAt = DesktopShareExpiry(DesktopShareExpiry::Value(expiry)).expiresAt();
    QCOMPARE(json::dump(CloudShareLinkCalls::createBody(expiresAt, request(report, withPdf), DesktopShareScope::transcriptSummary)),
             body);
}

// The same reply is queued twice, once for each link created. The two requests differ only in the
// template id: request fills in the PDF for both, but only a report sends it, and so only a report
// gets the other kind of limit.
void TestCloudRecordingCalls::shareLinkLimits()
{
    FakeCloudBackend fake;
    const char *created = R"({"success":true,"data":{"id":"l9","shareUrl":"https://s/l9","status":"active"}})";
    fake.answer(FakeCloudBackend::parsed(created));
    fake.answer(FakeCloudBackend::parsed(created));
    const DesktopCloudRecordingService service(fake.backend());
    const auto plain = runTask(service.createShareLink(std::nullopt, request(false), DesktopShareScope::summary));
    QVERIFY(plain.value);
    QCOMPARE(plain.value->id(), QStringLiteral("l9"));
    const auto withReport = runTask(service.createShareLink(std::nullopt, request(true), DesktopShareScope::summary));
    QVERIFY(withReport.value);
    // A plain link has the client's overall limit; one carrying a PDF is cut off only when it stops moving.
    QVERIFY(!fake.sent[0].limit.overall && !fake.sent[0].limit.withoutProgress);
    QVERIFY(!fake.sent[1].limit.overall);
    QCOMPARE(fake.sent[1].limit.withoutProgress, std::optional<std::chrono::milliseconds>(30'000ms));
}

// This macro defines main, so these tests form a program of their own, apart from the billing
// tests.
QTEST_GUILESS_MAIN(TestCloudRecordingCalls)
#include "TestCloudRecordingCalls.moc"
