/*
 * Checks how answers of the suggestion service are read and when they are kept. The first tables
 * feed small pieces of JSON to the readers and compare the fields and labels that come out. The
 * later tests call the service itself through a replaced sender, which counts requests, keeps the
 * last body and either returns a canned reply or throws. Whether an answer was cached is seen only
 * from that count: asking the same thing twice costs one request if it was kept and two if not.
 * The service keeps its caches between calls, so init empties them before each test and data row.
 */
#include "features/workspace/suggestions/DesktopSuggestionService.h"

#include "AppSeams.h"
#include "RunTask.h"
#include "features/workspace/suggestions/RestApiClient.h"
#include "services/backend/BackendError.h"

#include <QTest>

// The readers of resolved suggestions as tables of answer shapes, and the service's caches and failures on canned
// answers.
class TestDesktopSuggestionService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void itemReader_data();
    void itemReader();
    void numbersAndFlags_data();
    void numbersAndFlags();
    void labels_data();
    void labels();
    void resultShape_data();
    void resultShape();
    void extractCaching();
    void resolveOutcomes_data();
    void resolveOutcomes();

private:
    struct Canned
    {
        int status = 200;  // 0: network failure, -1: time-out
        QByteArray body;
    };
    void answerWith(const Canned &canned);

    // Holds only the undo step: its restore takes the canned sender out again. answerWith does the
    // installing, as often as a test needs another reply.
    SeamScope m_sender;
    // Counts calls that reached the sender, failed ones included; answers from a cache leave it
    // unchanged.
    int m_requests = 0;
    QByteArray m_lastBody;
};

namespace {

// Test input must be valid JSON: value() throws on an empty optional instead of letting a broken
// row pass as an empty object.
json::Json parsed(const QByteArray &text)
{
    return json::parse(text).value();
}

} // namespace

void TestDesktopSuggestionService::init()
{
    // Rows of a table reuse the same action and query, so an answer kept from one row would
    // otherwise serve the next and spoil its request count.
    DesktopSuggestionService::resetForTesting();
    m_requests = 0;
    // The first function does nothing because no sender is installed yet; the second clears
    // whatever answerWith has set by the end of the test.
    m_sender = SeamScope([]() {}, []() { RestApiClient::setSenderForTesting({}); });
}

void TestDesktopSuggestionService::cleanup()
{
    m_sender.restore();
}

// Replaces the sender until the next call, without touching the request count or the service's
// caches. The reply is captured by value, so it stays valid after the caller's temporary is gone.
void TestDesktopSuggestionService::answerWith(const Canned &canned)
{
    RestApiClient::setSenderForTesting([this, canned](QByteArray, QString, QByteArray body,
                                                      std::chrono::milliseconds) -> QCoro::Task<RestApiClient::Reply> {
        // Counted before any failure is thrown, so that a repeated request after a time-out or
        // network error can be seen.
        ++m_requests;
        m_lastBody = body;
        // Thrown inside a coroutine, the error is stored in the task and comes out where the task
        // is awaited, as with a request that fails on the way.
        if (canned.status == 0)
            throw BackendError(BackendError::Kind::Network, BackendError::Area::Rest, QStringLiteral("refused"));
        if (canned.status == -1)
            throw BackendError(BackendError::Kind::Timeout, BackendError::Area::Rest, QStringLiteral("slow"));
        co_return RestApiClient::Reply{canned.status, canned.body, "application/json"};
    });
}

// Each row gives one item and the four values read from it; an empty string means that nothing is
// to be shown there.
void TestDesktopSuggestionService::itemReader_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("metaLine");
    // A name of spaces counts as missing, and the title used in its place is trimmed.
    QTest::newRow("an empty name takes the title") << QByteArray(R"({"name":" ","title":" 책 "})") << "책" << "" << ""
                                                   << "";
    QTest::newRow("neither name nor title: empty") << QByteArray(R"({})") << "" << "" << "" << "";
    // The subtitle has an order of choice: category, then authors with publisher, then the single
    // author, then the contents. Here the category wins although authors and publisher are
    // present.
    QTest::newRow("category first") << QByteArray(R"({"category":"카페","authors":"김","publisher":"한빛"})") << ""
                                    << "카페" << "" << "";
    QTest::newRow("authors · publisher") << QByteArray(R"({"authors":"김지훈","publisher":"한빛"})") << "" << "김지훈 · 한빛"
                                         << "" << "";
    // A blank publisher is treated as absent, so no separator is left hanging after the authors.
    QTest::newRow("authors alone without a publisher") << QByteArray(R"({"authors":"김지훈","publisher":" "})") << ""
                                                       << "김지훈" << "" << "";
    QTest::newRow("the author when there are no authors") << QByteArray(R"({"author":"박서연","contents":"x"})") << ""
                                                          << "박서연" << "" << "";
    QTest::newRow("the contents when nothing else") << QByteArray(R"({"contents":" 설명 "})") << "" << "설명" << "" << "";
    QTest::newRow("http:// url upgraded") << QByteArray(R"({"url":"http://a.kr/x"})") << "" << "" << "https://a.kr/x"
                                          << "";
    // Only the lower-case prefix is replaced; the check is case-sensitive and leaves other
    // spellings as they came.
    QTest::newRow("upper-case HTTP stays") << QByteArray(R"({"url":"HTTP://a.kr/x"})") << "" << "" << "HTTP://a.kr/x"
                                           << "";
    QTest::newRow("a number is its text") << QByteArray(R"({"name":2024,"year":2024})") << "2024" << "" << "" << "2024";
    // The order is fixed by the reader, and the runtime alone gets a unit: 118 becomes 118분.
    QTest::newRow("film line in order, runtime in minutes")
        << QByteArray(R"({"year":"2026","nation":"한국","genre":"드라마","runtime":"118","grade":"12세"})") << "" << ""
        << "" << "2026 · 한국 · 드라마 · 118분 · 12세";
}

void TestDesktopSuggestionService::itemReader()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(QString, url);
    QFETCH(QString, metaLine);
    const OrbetteSuggestionItem item = OrbetteSuggestionItem::fromJson(parsed(json));
    QCOMPARE(item.title, title);
    QCOMPARE(item.subtitle, subtitle);
    QCOMPARE(item.url, url);
    QCOMPARE(item.metaLine(), metaLine);
}

// Rows use -1 in a number column for a value they do not check.
void TestDesktopSuggestionService::numbersAndFlags_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("routeTotal");
    QTest::addColumn<int>("pop");
    QTest::addColumn<bool>("stale");
    QTest::newRow("route count as text 3 reads 3") << QByteArray(R"({"route":{"total":"3"}})") << 3 << -1 << false;
    // The fraction is cut off, not rounded: 2.9 gives 2.
    QTest::newRow("route count 2.9 reads 2") << QByteArray(R"({"route":{"total":2.9}})") << 2 << -1 << false;
    QTest::newRow("route count that is no number reads 0") << QByteArray(R"({"route":{"total":"많음"}})") << 0 << -1
                                                           << false;
    // Unlike the route count, pop does not take a number written with a fraction, even a zero one.
    // 30.0 reads 0, while the text 30 is accepted.
    QTest::newRow("pop 30.0 reads 0") << QByteArray(R"({"weather":{"days":[{"pop":30.0}]}})") << -1 << 0 << false;
    QTest::newRow("pop as text 30 reads 30") << QByteArray(R"({"weather":{"days":[{"pop":"30"}]}})") << -1 << 30 << false;
    QTest::newRow("is_stale true") << QByteArray(R"({"fx":{"is_stale":true}})") << -1 << -1 << true;
    // Only a real JSON boolean counts, so a text that says true leaves the flag off.
    QTest::newRow("is_stale as the text true reads false") << QByteArray(R"({"fx":{"is_stale":"true"}})") << -1 << -1
                                                           << false;
}

// Compares just the parts a row is about. value() throws when the route or weather is missing, so
// a row that expects a number cannot pass without its object.
void TestDesktopSuggestionService::numbersAndFlags()
{
    QFETCH(QByteArray, json);
    QFETCH(int, routeTotal);
    QFETCH(int, pop);
    QFETCH(bool, stale);
    const OrbetteSuggestionResult result = OrbetteSuggestionResult::fromJson(parsed(json));
    if (routeTotal >= 0)
        QCOMPARE(result.route.value().total, routeTotal);
    if (pop >= 0)
        QCOMPARE(result.weather.value().days.value(0).pop, pop);
    // The stale column means something only in rows with exchange rates; in the others nothing is
    // compared.
    if (result.fx)
        QCOMPARE(result.fx->isStale, stale);
}

// Two labels are made from the same eight-digit date. Leading zeros go, so 20240105 gives 1/5 with
// its weekday and 1월 5일; text that is not eight digits comes back unchanged from both.
void TestDesktopSuggestionService::labels_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("weatherLabel");
    QTest::addColumn<QString>("fxLabel");
    QTest::newRow("Friday 5 January 2024") << "20240105" << "1/5 (금)" << "1월 5일";
    QTest::newRow("hyphens: unchanged") << "2024-01-05" << "2024-01-05" << "2024-01-05";
    QTest::newRow("dots: unchanged") << "2024.1.5" << "2024.1.5" << "2024.1.5";
    QTest::newRow("eight characters, not a date") << "2024ab05" << "2024ab05" << "2024ab05";
    // The weather label needs a weekday and so a day that exists, and falls back to the raw text.
    // The rates label only takes month and day from the digits and still gives 2월 30일.
    QTest::newRow("no calendar day 20240230") << "20240230" << "20240230" << "2월 30일";
    QTest::newRow("a Sunday") << "20241229" << "12/29 (일)" << "12월 29일";
}

void TestDesktopSuggestionService::labels()
{
    QFETCH(QString, date);
    QFETCH(QString, weatherLabel);
    QFETCH(QString, fxLabel);
    OrbetteWeatherDay day;
    day.date = date;
    QCOMPARE(day.label(), weatherLabel);
    OrbetteFxInfo fx;
    fx.baseDate = date;
    QCOMPARE(fx.baseDateLabel(), fxLabel);
}

// Covers what counts as content, which source is named and how a proposal is read.
void TestDesktopSuggestionService::resultShape_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("hasContent");
    QTest::addColumn<QString>("source");  // "-": none
    QTest::addColumn<QString>("didYouMean");
    QTest::newRow("weather without source: 기상청") << QByteArray(R"({"weather":{"place":"제주"}})") << true << "기상청" << "";
    // When both are present the weather goes first, so source A is taken and B is ignored.
    QTest::newRow("weather and rates: the weather's source")
        << QByteArray(R"({"weather":{"source":"A"},"fx":{"source":"B"}})") << true << "A" << "";
    // An object with an empty list still counts as content, whereas the wholly empty object in a
    // later row does not.
    QTest::newRow("rates without source: 한국수출입은행") << QByteArray(R"({"fx":{"items":[]}})") << true << "한국수출입은행" << "";
    QTest::newRow("items: the first item's source") << QByteArray(R"({"items":[{"source":"카카오맵"},{"source":"x"}]})")
                                                   << true << "카카오맵" << "";
    QTest::newRow("empty objects count for nothing") << QByteArray(R"({"route":{},"weather":{},"fx":{}})") << false << "-"
                                                     << "";
    // A proposal is not content. resolveOutcomes relies on the same distinction: such an answer is
    // handed over but not kept.
    QTest::newRow("only a did-you-mean") << QByteArray(R"({"items":[],"did_you_mean":" 성수동 카페 "})") << false << "-"
                                         << "성수동 카페";
    QTest::newRow("items that are no objects are skipped") << QByteArray(R"({"items":[1,"x",null]})") << false << "-" << "";
}

// No row may set an error: odd shapes lead to an empty result, while errors come from the service
// call.
void TestDesktopSuggestionService::resultShape()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, hasContent);
    QFETCH(QString, source);
    QFETCH(QString, didYouMean);
    const OrbetteSuggestionResult result = OrbetteSuggestionResult::fromJson(parsed(json));
    QCOMPARE(result.hasContent(), hasContent);
    // The dash stands for a missing source, so that a missing one differs from one that is present
    // but empty.
    QCOMPARE(result.source.value_or(QStringLiteral("-")), source);
    QCOMPARE(result.didYouMean.value_or(QString()), didYouMean);
    QVERIFY(!result.error);
}

// Runs as one sequence on a shared cache, so the request counts build on each other: 0 after the
// blank text, 1 after the first real text, 2 after the text with no valid suggestions, then two
// more for each failure.
void TestDesktopSuggestionService::extractCaching()
{
    // Blank text: nothing, and no request.
    answerWith({200, R"({"suggestions":[]})"});
    QVERIFY(runTask(DesktopSuggestionService::extract(QStringLiteral(" \n "))).value->isEmpty());
    QCOMPARE(m_requests, 0);

    // Only valid suggestions are kept; spaces around the text share the entry and the one request.
    answerWith({200, R"({"suggestions":[{"action":"place","label":"성수동","query":"성수동 카페"},
                                        {"action":"place","label":"","query":"x"}, 7]})"});
    const auto first = runTask(DesktopSuggestionService::extract(QStringLiteral("  성수동 카페  ")));
    // Of three entries one stays: the second has an empty label and the last is a number, not an
    // object.
    QCOMPARE(first.value->size(), 1);
    // The text is trimmed before it is sent, and the trimmed form also finds the kept answer
    // below.
    QCOMPARE(json::textAt(json::parse(m_lastBody).value(), "text"), QStringLiteral("성수동 카페"));
    const auto second = runTask(DesktopSuggestionService::extract(QStringLiteral("성수동 카페")));
    QCOMPARE(*second.value, *first.value);
    QCOMPARE(m_requests, 1);

    // An answer of invalid suggestions only is kept as empty: no second request.
    answerWith({200, R"({"suggestions":[{"action":"","label":"a","query":"b"}]})"});
    QVERIFY(runTask(DesktopSuggestionService::extract(QStringLiteral("빈 결과"))).value->isEmpty());
    QVERIFY(runTask(DesktopSuggestionService::extract(QStringLiteral("빈 결과"))).value->isEmpty());
    QCOMPARE(m_requests, 2);

    // Failures are not kept.
    for (const Canned &failure : {Canned{429, {}}, Canned{200, "<html>"}, Canned{200, R"({"suggestions":{}})"},
                                  Canned{0, {}}, Canned{-1, {}}}) {
        // The same text is used for every failure, so if one of them were kept, the next round
        // would send fewer than two requests and fail. A suggestions field that is an object
        // belongs here too, unlike an empty list.
        answerWith(failure);
        const int before = m_requests;
        // A failed extract gives an empty list and no error, so its caller cannot tell it from a
        // text without suggestions.
        QVERIFY(runTask(DesktopSuggestionService::extract(QStringLiteral("실패"))).value->isEmpty());
        QVERIFY(runTask(DesktopSuggestionService::extract(QStringLiteral("실패"))).value->isEmpty());
        QCOMPARE(m_requests, before + 2);
    }
}

// Lists replies with the message shown for them and whether the result is kept. Only the answer
// with items is; a proposal alone and the failures are asked again.
void TestDesktopSuggestionService::resolveOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");  // empty: none
    QTest::addColumn<bool>("cached");
    QTest::newRow("items: kept") << 200 << QByteArray(R"({"items":[{"name":"대림창고"}]})") << "" << true;
    QTest::newRow("only a did-you-mean: given, asked again next time")
        << 200 << QByteArray(R"({"items":[],"did_you_mean":"성수동 카페"})") << "" << false;
    QTest::newRow("429: too many requests") << 429 << QByteArray() << "요청이 많습니다. 잠시 후 다시 시도해 주세요." << false;
    // The body holds a valid item, yet the status decides: it must not be read as an answer.
    QTest::newRow("500: could not load") << 500 << QByteArray(R"({"items":[{"name":"x"}]})") << "정보를 불러오지 못했습니다."
                                         << false;
    QTest::newRow("a list at the root: could not load") << 200 << QByteArray("[]") << "정보를 불러오지 못했습니다." << false;
    QTest::newRow("not JSON: could not load") << 200 << QByteArray("<html>") << "정보를 불러오지 못했습니다." << false;
    QTest::newRow("time-out: too slow") << -1 << QByteArray() << "응답이 늦습니다. 다시 시도해 주세요." << false;
    QTest::newRow("network: could not load") << 0 << QByteArray() << "정보를 불러오지 못했습니다." << false;
}

// Asks the same question twice and tells from the number of requests whether the first answer was
// kept. Failures arrive as a message inside the result, so the task has a value in each row, even
// after a time-out.
void TestDesktopSuggestionService::resolveOutcomes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(bool, cached);
    answerWith({status, body});
    const auto out = runTask(DesktopSuggestionService::resolve(QStringLiteral("place"), QStringLiteral("성수동 카페")));
    QVERIFY2(out.value, out.describe().constData());
    QCOMPARE(out.value->error.value_or(QString()), error);
    // Read after the first call, so this is the body of a request that was really sent and not of
    // the repeat below.
    const json::Json sent = json::parse(m_lastBody).value();
    QCOMPARE(json::textAt(sent, "action"), QStringLiteral("place"));
    QCOMPARE(json::textAt(sent, "query"), QStringLiteral("성수동 카페"));
    (void)runTask(DesktopSuggestionService::resolve(QStringLiteral("place"), QStringLiteral("성수동 카페")));
    // One request means that the second call was served from the cache, two that the service asked
    // again.
    QCOMPARE(m_requests, cached ? 1 : 2);
}

// Neither the readers nor the service need widgets here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDesktopSuggestionService)
#include "TestDesktopSuggestionService.moc"
