// The client's table-read vocabulary against the devbackend: every query the client can build must read the
// rows the service would give, so an encoding the emulator only happens to accept cannot pass here. The table's
// values hold what the query syntax gives meaning to (commas, parentheses, quotes, backslashes, a plus, Korean,
// nulls).
#include "DevBackendLauncher.h"
#include "RunTask.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "services/backend/BackendClient.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Json = DevBackendLauncher::Json;
using IsValue = TableQuery::IsValue;
using Nulls = TableQuery::Nulls;

// Needed for TableQuery to serve as a column type in the data tables below.
Q_DECLARE_METATYPE(TableQuery)

namespace {

// Owner of rows 1 to 5. The tests expect exactly these rows after the demo sign-in, so the value
// has to equal that user's id in the default seed.
constexpr char kDemoId[] = "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60";
constexpr char kAdminId[] = "6a1d2b3f-9e4c-4d72-8b8f-2c3d4e5f6071";

// Adds the test_notes table to the launcher's default seed, which keeps the accounts needed for
// signing in, and writes the result to a file in dir. Returns its path, or an empty string if the
// file cannot be opened. The file is closed on return, so its content is complete before the
// emulator is started with it.
QString writeSeed(const QTemporaryDir &dir)
{
    Json seed = DevBackendLauncher::defaultSeed();
    Json rows = Json::array();
    // Score, pinned and tag are passed as Json rather than plain types so that a row can hold null
    // in them. The expected id lists below are worked out from these six rows; changing a value
    // means going through them again.
    auto row = [&](int id, const char *owner, const char *title, const Json &score, const Json &pinned, const Json &tag) {
        rows.push_back(Json{{"id", id}, {"user_id", owner}, {"title", title}, {"score", score}, {"pinned", pinned},
                            {"tag", tag}});
    };
    row(1, kDemoId, "a,b", 30, true, "home");
    row(2, kDemoId, "(주)벨모라", 10, false, nullptr);
    // The null score tests where ordering puts nulls, and the null pinned must match neither true
    // nor false.
    row(3, kDemoId, "say \"hi\"", nullptr, nullptr, "home");
    row(4, kDemoId, "C:\\temp", 20, true, "work");
    row(5, kDemoId, "1+1 회의", 50, false, "work");
    // Belongs to the other user and would match many of the filters below (score 99, pinned, tag
    // work), so a lapse in the owner restriction shows up as an extra 6.
    row(6, kAdminId, "관리 메모", 99, true, "work");
    // The owner column ties each row to a user. The column list has no "colour", which the refusal
    // tests rely on.
    seed["tables"]["test_notes"] = Json{
        {"owner_column", "user_id"},
        {"primary_key", "id"},
        {"columns", {{"id", "int8"}, {"user_id", "uuid"}, {"title", "text"}, {"score", "int4"}, {"pinned", "bool"},
                     {"tag", "text"}}},
        {"rows", rows}};
    const QString path = dir.filePath(u"seed.json"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray::fromStdString(seed.dump()));
    return path;
}

// Keeps the order of the answer, so comparing the lists checks sorting too. A row without an id
// becomes -1, which no seeded row has, and so shows as a mismatch.
QList<int> idsOf(const json::Json &rows)
{
    QList<int> ids;
    for (const json::Json &row : rows)
        ids << row.value("id", -1);
    return ids;
}

// Common start of the queries: only the id is read, since that is enough to tell which rows came
// back. Filters and orders may still use columns that are not selected.
TableQuery notes()
{
    return TableQuery(u"test_notes"_s).select(u"id"_s);
}

} // namespace

// One emulator and one signed-in client serve all the tests. That works because the tests only
// read, so none can change the rows another expects.
class TestTableReads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsWhatTheQuerySays_data();
    void readsWhatTheQuerySays();
    void exactCountIsOfAllMatchingRows_data();
    void exactCountIsOfAllMatchingRows();
    void unknownColumnsAreRefused_data();
    void unknownColumnsAreRefused();

private:
    QTemporaryDir m_dir;
    // Starts at the real time and is never advanced here, so code that asks Clock sees one fixed
    // moment during the run.
    ManualClock m_clock{QDateTime::currentMSecsSinceEpoch()};
    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Uses the network manager through a plain pointer, so it must go before m_network does; the
    // declaration order ensures this even without cleanupTestCase().
    std::unique_ptr<BackendClient> m_client;
};

// The order matters: the seed file must exist before the emulator starts, the clock is installed
// before the client is built, and the sign-in comes last because the rows are visible per owner. A
// failed check here makes Qt Test skip the test functions.
void TestTableReads::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString seed = writeSeed(m_dir);
    QVERIFY(!seed.isEmpty());
    m_emulator = std::make_unique<DevBackendLauncher>(QStringList{u"--seed"_s, seed});
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
    Clock::setInstance(&m_clock);
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::load({}, {}).anonKey, m_network.get());
    AWAIT(answer, m_client->signInWithPassword(u"demo@velmora.example"_s, u"velmora1234"_s));
    QVERIFY(answer.session);
}

// Takes things down in reverse: the client before the manager it points to, and the emulator last.
// Also runs after a failed initTestCase(), when some pointers may still be null; reset() accepts
// that.
void TestTableReads::cleanupTestCase()
{
    m_client.reset();
    m_network.reset();
    // The installed clock is a member of this object, so the global pointer must not outlive it.
    Clock::setInstance(nullptr);
    m_emulator.reset();
}

// Queries that match several rows set an order, because without one a database promises none and
// the list comparison would be a matter of luck. Demo's scores by id are 30, 10, null, 20 and 50.
void TestTableReads::readsWhatTheQuerySays_data()
{
    QTest::addColumn<TableQuery>("query");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("eq on a value with a comma") << notes().eq(u"title"_s, u"a,b"_s) << QList<int>{1};
    QTest::newRow("eq on a value with a plus and a space") << notes().eq(u"title"_s, u"1+1 회의"_s) << QList<int>{5};
    QTest::newRow("eq on a value with quotes") << notes().eq(u"title"_s, u"say \"hi\""_s) << QList<int>{3};
    // Row 2 has a null tag. In SQL, null compared with anything is not true, so "not home" leaves
    // it out and only 4 and 5 remain.
    QTest::newRow("neq leaves nulls out") << notes().neq(u"tag"_s, u"home"_s).order(u"id"_s) << QList<int>{4, 5};
    // Strictly greater: row 4, with exactly 20, is missing here and joins in the gte row below.
    QTest::newRow("gt") << notes().gt(u"score"_s, 20).order(u"id"_s) << QList<int>{1, 5};
    QTest::newRow("gte") << notes().gte(u"score"_s, 20).order(u"id"_s) << QList<int>{1, 4, 5};
    // Only row 2, with 10. Row 3's null score does not count as zero.
    QTest::newRow("lt") << notes().lt(u"score"_s, 20) << QList<int>{2};
    QTest::newRow("lte") << notes().lte(u"score"_s, 20).order(u"id"_s) << QList<int>{2, 4};
    QTest::newRow("eq on a boolean") << notes().eq(u"pinned"_s, true).order(u"id"_s) << QList<int>{1, 4};
    QTest::newRow("in with plain values") << notes().in(u"tag"_s, {u"work"_s}).order(u"id"_s) << QList<int>{4, 5};
    // The values are given as 5, 1 but come back as 1, 5: the order comes from order(), not from
    // the list.
    QTest::newRow("in with numbers") << notes().in(u"id"_s, {5, 1}).order(u"id"_s) << QList<int>{1, 5};
    // If the comma split the item, the list would be a, b, a, which matches no title, and the
    // result would be empty.
    QTest::newRow("in keeps a comma inside one item") << notes().in(u"title"_s, {u"a,b"_s, u"a"_s}) << QList<int>{1};
    QTest::newRow("in keeps parentheses inside one item") << notes().in(u"title"_s, {u"(주)벨모라"_s}) << QList<int>{2};
    QTest::newRow("in with quotes inside an item") << notes().in(u"title"_s, {u"say \"hi\""_s, u"x"_s}) << QList<int>{3};
    QTest::newRow("in with a backslash inside an item") << notes().in(u"title"_s, {u"C:\\temp"_s}) << QList<int>{4};
    QTest::newRow("is null") << notes().is(u"tag"_s, IsValue::Null) << QList<int>{2};
    QTest::newRow("is true") << notes().is(u"pinned"_s, IsValue::True).order(u"id"_s) << QList<int>{1, 4};
    QTest::newRow("is false") << notes().is(u"pinned"_s, IsValue::False).order(u"id"_s) << QList<int>{2, 5};
    // As in PostgreSQL, null sorts as if larger than any value, so row 3 leads when descending;
    // then 50, 30, 20, 10 give 5, 1, 4, 2.
    QTest::newRow("order descending puts nulls first by default")
        << notes().order(u"score"_s, TableQuery::Descending) << QList<int>{3, 5, 1, 4, 2};
    QTest::newRow("order descending with nulls last")
        << notes().order(u"score"_s, TableQuery::Descending, Nulls::Last) << QList<int>{5, 1, 4, 2, 3};
    QTest::newRow("order ascending with nulls first")
        << notes().order(u"score"_s, TableQuery::Ascending, Nulls::First) << QList<int>{3, 2, 4, 1, 5};
    // Tags sort as null (2), home (1, 3), work (4, 5); the descending id then turns the ties into
    // 3, 1 and 5, 4.
    QTest::newRow("second order column breaks ties of the first")
        << notes().order(u"tag"_s, TableQuery::Ascending, Nulls::First).order(u"id"_s, TableQuery::Descending)
        << QList<int>{2, 3, 1, 5, 4};
    QTest::newRow("limit") << notes().order(u"id"_s).limit(2) << QList<int>{1, 2};
    // Positions count from zero with both ends included: 1 to 3 skips one row and returns three.
    QTest::newRow("range is a page of the ordered rows") << notes().order(u"id"_s).range(1, 3) << QList<int>{2, 3, 4};
    // A page beyond the five visible rows is an empty result, not an error.
    QTest::newRow("range past the end") << notes().order(u"id"_s).range(10, 19) << QList<int>{};
    // Row 6 does have this owner, yet nothing comes back: a filter narrows what the caller may see
    // and cannot widen it.
    QTest::newRow("other users' rows stay out") << notes().eq(u"user_id"_s, QString::fromLatin1(kAdminId)) << QList<int>{};
}

void TestTableReads::readsWhatTheQuerySays()
{
    QFETCH(TableQuery, query);
    QFETCH(QList<int>, ids);
    AWAIT(rows, m_client->select(query));
    QCOMPARE(idsOf(rows), ids);
}

void TestTableReads::exactCountIsOfAllMatchingRows_data()
{
    QTest::addColumn<TableQuery>("query");
    QTest::addColumn<qint64>("count"); // -1: not counted
    QTest::addColumn<int>("pageSize");
    // Rows 2 and 5 match, so the count is 2 although the page holds one row.
    QTest::newRow("a page of the filtered rows counts all of them")
        << notes().eq(u"pinned"_s, false).order(u"id"_s).range(0, 0).exactCount() << qint64(2) << 1;
    QTest::newRow("a page past the end still counts") << notes().order(u"id"_s).range(10, 19).exactCount() << qint64(5) << 0;
    // The table holds six rows; the one of the other user is missing from the count as well as
    // from the page.
    QTest::newRow("only the caller's rows are counted") << notes().exactCount() << qint64(5) << 5;
    QTest::newRow("no count unless asked") << notes().limit(1) << qint64(-1) << 1;
}

void TestTableReads::exactCountIsOfAllMatchingRows()
{
    QFETCH(TableQuery, query);
    QFETCH(qint64, count);
    QFETCH(int, pageSize);
    AWAIT(answer, m_client->selectWithCount(query));
    // An absent count becomes -1, as in the table, so "not counted" can be told from a count of 0.
    QCOMPARE(answer.count.value_or(-1), count);
    QCOMPARE(int(answer.rows.size()), pageSize);
}

void TestTableReads::unknownColumnsAreRefused_data()
{
    QTest::addColumn<TableQuery>("query");
    QTest::addColumn<QString>("message");
    // Built without notes() because the bad name has to be in the select list itself. "id" exists,
    // so the refusal can only be about colour.
    QTest::newRow("in select") << TableQuery(u"test_notes"_s).select(u"id,colour"_s) << "column test_notes.colour does not exist";
    QTest::newRow("in a filter") << notes().eq(u"colour"_s, u"red"_s) << "column test_notes.colour does not exist";
    QTest::newRow("in an order") << notes().order(u"colour"_s) << "column test_notes.colour does not exist";
}

// The same refusal is expected wherever the unknown name stands. Checking the kind first shows
// that the server answered, so the status, code and message are its own and not those of a
// transport failure.
void TestTableReads::unknownColumnsAreRefused()
{
    QFETCH(TableQuery, query);
    QFETCH(QString, message);
    AWAIT_ERROR(error, m_client->select(query));
    QCOMPARE(error.kind(), BackendError::Kind::Http);
    QCOMPARE(error.status(), 400);
    QCOMPARE(error.code(), u"42703"_s);
    QCOMPARE(error.message(), message);
}

QTEST_GUILESS_MAIN(TestTableReads)
#include "TestTableReads.moc"
