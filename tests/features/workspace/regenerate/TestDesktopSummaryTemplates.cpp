/*
 * Checks how summary templates are read from JSON, grouped into categories and loaded over REST.
 * The grouping and parsing tests work on plain values, while the load tests install a sender that
 * hands out scripted replies in order and counts the requests. Each load test opens the list three
 * times and compares ids and request count, which shows when the service answers from the list it
 * kept. That list outlives a single test, so init() and cleanup() both reset the service.
 */
#include "features/workspace/regenerate/DesktopSummaryTemplateCategory.h"
#include "features/workspace/regenerate/DesktopSummaryTemplateService.h"
#include "features/workspace/suggestions/RestApiClient.h"

#include "RunTask.h"
#include "SeamScope.h"

#include <QTest>

namespace {

DesktopSummaryTemplate make(const QString &id, const QString &categoryId, const QString &categoryLabel)
{
    return {id, id.toUpper(), QString(), categoryId, categoryLabel};
}

// "label:id,id;label:id" for readable failures.
QString shape(const QList<DesktopSummaryTemplateCategory> &categories)
{
    // Leaves out the category id, so two groups with the same label stay apart only as separate
    // entries.
    QStringList out;
    for (const auto &category : categories) {
        QStringList ids;
        for (const auto &t : category.templates)
            ids << t.id;
        out << category.label + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

class TestDesktopSummaryTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void group_data();
    void group();
    void fromJson();
    void load_data();
    void load();

private:
    QList<QByteArray> m_replies;  // "STATUS BODY"; "NET" fails the request
    int m_requests = 0;
    SeamScope m_sender;
};

void TestDesktopSummaryTemplates::init()
{
    // A list kept from an earlier row would otherwise answer the first load without a request.
    DesktopSummaryTemplateService::resetForTesting();
    m_requests = 0;
    m_replies.clear();
    m_sender = SeamScope(
        [this]() {
            RestApiClient::setSenderForTesting([this](QByteArray method, QString path, QByteArray,
                                                      std::chrono::milliseconds) -> QCoro::Task<RestApiClient::Reply> {
                // Taken before the method and path are checked, so a wrong request also counts and
                // uses up a reply. Beyond the end of the script the answer is a 500, not a repeat
                // of the last entry, so a surplus request does not pass for a success.
                const QByteArray script = m_replies.value(m_requests++, "500 ");
                if (method != "GET" || path != QLatin1String("/summary_templates"))
                    co_return RestApiClient::Reply{404, {}, {}};
                if (script == "NET")
                    throw BackendError(BackendError::Kind::Network, BackendError::Area::Rest, QStringLiteral("down"));
                const qsizetype space = script.indexOf(' ');
                co_return RestApiClient::Reply{script.left(space).toInt(), script.mid(space + 1), "application/json"};
            });
        },
        []() { RestApiClient::setSenderForTesting({}); });
}

void TestDesktopSummaryTemplates::cleanup()
{
    // The installed sender points to this object, so it is taken out before the object goes.
    m_sender.restore();
    DesktopSummaryTemplateService::resetForTesting();
}

void TestDesktopSummaryTemplates::group_data()
{
    QTest::addColumn<QList<DesktopSummaryTemplate>>("templates");
    QTest::addColumn<QString>("expected");

    // A and C tie at five, and A comes first because a1 precedes c1. B appears before C in the
    // input but has only two, so size outweighs position. Within a group the input order stays.
    QTest::newRow("5, 2 and 5 templates: first 5, second 5, then 2")
        << QList<DesktopSummaryTemplate>{make("a1", "a", "A"), make("b1", "b", "B"), make("a2", "a", "A"),
                                         make("a3", "a", "A"), make("b2", "b", "B"), make("a4", "a", "A"),
                                         make("a5", "a", "A"), make("c1", "c", "C"), make("c2", "c", "C"),
                                         make("c3", "c", "C"), make("c4", "c", "C"), make("c5", "c", "C")}
        << "A:a1,a2,a3,a4,a5;C:c1,c2,c3,c4,c5;B:b1,b2";
    QTest::newRow("empty category id joins 기타") << QList<DesktopSummaryTemplate>{make("x", "", "")} << "기타:x";
    QTest::newRow("the last template's label names the category")
        << QList<DesktopSummaryTemplate>{make("m1", "m", "회의"), make("m2", "m", "미팅")} << "미팅:m1,m2";
    // The last label decides even when it is empty: 회의 from m1 is not used as a fallback.
    QTest::newRow("a last template without a label gives 기타")
        << QList<DesktopSummaryTemplate>{make("m1", "m", "회의"), make("m2", "m", "")} << "기타:m1,m2";
    QTest::newRow("keyed by id, not by label: two groups may share a label")
        << QList<DesktopSummaryTemplate>{make("p", "p", "같음"), make("q", "q", "같음")} << "같음:p;같음:q";
    QTest::newRow("nothing") << QList<DesktopSummaryTemplate>{} << "";
}

void TestDesktopSummaryTemplates::group()
{
    QFETCH(QList<DesktopSummaryTemplate>, templates);
    QFETCH(QString, expected);
    QCOMPARE(shape(DesktopSummaryTemplateCategory::group(templates)), expected);
}

void TestDesktopSummaryTemplates::fromJson()
{
    const auto t = DesktopSummaryTemplate::fromJson(
        json::parse(R"({"id":7,"label":"회의록","description":null,"category_id":"m"})").value());
    // The number 7 becomes the text "7", a null description becomes empty, and so does the
    // category label, which the JSON does not have.
    QCOMPARE(t, (DesktopSummaryTemplate{"7", "회의록", "", "m", ""}));
    QVERIFY(DesktopSummaryTemplate::basic().isBasic());
    QCOMPARE(DesktopSummaryTemplate::basic().label, QStringLiteral("기본"));
}

void TestDesktopSummaryTemplates::load_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QStringList>("firstIds");
    QTest::addColumn<QStringList>("laterIds");  // the second and the third opening
    QTest::addColumn<int>("requests");

    const QByteArray two = R"(200 {"templates":[{"id":"a","label":"A"},{"id":"b","label":"B"}]})";
    using B = QList<QByteArray>;
    QTest::newRow("one success: the later openings send no request and list the same") << B{two, two} << QStringList{"a", "b"}
                                                                        << QStringList{"a", "b"} << 1;
    // Being empty does not count as a failure. The second reply would show up in the later ids if
    // the service asked again.
    QTest::newRow("an empty list is kept too") << B{R"(200 {"templates":[]})", two} << QStringList() << QStringList()
                                               << 1;
    // A failed load gives the caller an empty list and no error, and nothing is kept. The second
    // opening fetches a and b, the third uses what that one kept, hence two requests.
    QTest::newRow("after a failed load the next one asks again") << B{"503 {}", two} << QStringList()
                                                                  << QStringList{"a", "b"} << 2;
    QTest::newRow("network failure, then success") << B{"NET", two} << QStringList() << QStringList{"a", "b"} << 2;
    QTest::newRow("templates not a list is a failure") << B{R"(200 {"templates":{}})", two} << QStringList()
                                                       << QStringList{"a", "b"} << 2;
    QTest::newRow("not JSON is a failure") << B{"200 <html>", two} << QStringList() << QStringList{"a", "b"} << 2;
    // Five entries, two survive: an empty id, a bare 3 and a missing label are dropped. The id " "
    // stays, as only emptiness counts and blanks are not trimmed. Dropping entries does not make
    // the load a failure, so one request is enough.
    QTest::newRow("templates without id or label dropped, others and their order kept")
        << B{R"(200 {"templates":[{"id":"","label":"X"},{"id":"c","label":"C"},3,{"id":"d"},{"id":" ","label":"S"}]})"}
        << QStringList{"c", " "} << QStringList{"c", " "} << 1;
}

void TestDesktopSummaryTemplates::load()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QStringList, firstIds);
    QFETCH(QStringList, laterIds);
    QFETCH(int, requests);
    m_replies = replies;
    auto ids = [](const QList<DesktopSummaryTemplate> &list) {
        QStringList out;
        for (const auto &t : list)
            out << t.id;
        return out;
    };
    const auto first = runTask(DesktopSummaryTemplateService::load());
    // Holds for the failure rows too: load() must return a value there and not let the error
    // through.
    QVERIFY2(first.value, first.describe().constData());
    QCOMPARE(ids(*first.value), firstIds);
    // Twice from what the first kept: a kept list handed out by moving it would be empty the second time.
    for (int opening = 2; opening <= 3; ++opening) {
        const auto later = runTask(DesktopSummaryTemplateService::load());
        QVERIFY2(later.value, later.describe().constData());
        QCOMPARE(ids(*later.value), laterIds);
    }
    QCOMPARE(m_requests, requests);
}

// Grouping, parsing and loading use no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestDesktopSummaryTemplates)
#include "TestDesktopSummaryTemplates.moc"
