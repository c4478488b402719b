/*
 * Tests AdminDirectory without a network or real waiting. HeldCalls supplies the fetch function
 * and keeps each call suspended until the test answers or fails it, while a manual clock drives
 * the typing delay and the time limit. A load runs from a directory method into a held call, and
 * its outcome comes back through the event loop as rows, an error text and a selection. In each
 * test the HeldCalls object is declared before the directory, because the fetch function points
 * back to it.
 */
#include "core/Clock.h"
#include "core/async/Completion.h"
#include "features/workspace/presentation/widgets/admin/AdminDirectory.h"
#include "services/backend/BackendError.h"

#include "PositiveWait.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using json::Json;
using namespace std::chrono_literals;

namespace {

// Calls of admin_list_users held open until the test settles them, in any order.
struct HeldCalls
{
    // One suspended fetch, shared between the list and the waiting coroutine.
    struct Call
    {
        Json params;
        async::Completion<std::function<Json()>> answer;   // returns the answer or throws
    };
    // In the order the directory made them. Settled calls stay in the list, so an index keeps
    // naming the same call and the size counts all loads so far.
    std::vector<std::shared_ptr<Call>> calls;

    // The returned function captures this, so the HeldCalls must outlive any directory that may
    // still fetch.
    AdminDirectory::Fetch fetch()
    {
        return [this](Json params) -> QCoro::Task<Json> {
            auto call = std::make_shared<Call>();
            call->params = params;
            // Recorded before the first suspension, so a test can count calls right after
            // triggering a load, without running the event loop.
            calls.push_back(call);
            const std::function<Json()> settle = co_await call->answer.wait();
            // Running the stored function inside the coroutine makes whatever it throws the
            // failure of the fetch task, as a real call would fail.
            co_return settle();
        };
    }
    // Settles one call and then drains posted events, so the directory has handled the outcome by
    // the time this returns. An index with no call throws from at().
    void answer(size_t index, Json value)
    {
        calls.at(index)->answer.complete([value]() { return value; });
        positive_wait::drainPostedEvents();
    }
    // Templated on the error so that the exact type is thrown: a BackendError reaches the
    // directory as a BackendError, not as some base class.
    template<typename E> void fail(size_t index, E error)
    {
        calls.at(index)->answer.complete([error]() -> Json { throw error; });
        positive_wait::drainPostedEvents();
    }
};

Json users(std::initializer_list<const char *> ids)
{
    Json list = Json::array();
    for (const char *id : ids)
        list.push_back({{"user_id", id}, {"email", std::string(id) + "@velmora.example"}});
    return list;
}

// Keeps the row order, so comparisons check the order as well as the ids.
QStringList idsOf(const QList<Json> &rows)
{
    QStringList out;
    for (const Json &row : rows)
        out << json::textAt(row, "user_id");
    return out;
}

} // namespace

// The directory's loads on a manual clock, with answers settled in any order.
class TestAdminDirectory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void request_data();
    void request();
    void typingLoadsOnce350msAfterTheLastKey();
    void enterAndClearLoadAtOnce();
    void filterChips();
    void newestAnswerWins_data();
    void newestAnswerWins();
    void failures_data();
    void failures();
    void failureKeepsRowsForTheNextLoad();
    void selectionFollowsUserId();
    void atMost200Rows();
    void answerAfterClosingIsDropped();

private:
    std::unique_ptr<ManualClock> m_clock;
};

void TestAdminDirectory::init()
{
    // A new clock for each test and data row, installed before the test builds its directory.
    m_clock = std::make_unique<ManualClock>();
    Clock::setInstance(m_clock.get());
}

void TestAdminDirectory::cleanup()
{
    // Clock holds a raw pointer, so it is cleared before the clock is deleted.
    Clock::setInstance(nullptr);
    m_clock.reset();
}

void TestAdminDirectory::request_data()
{
    QTest::addColumn<QString>("search");
    // Compared as text with the dumped parameters, so key order, the limit of 200 and the zero
    // offset are checked too.
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no search: null, not an empty text")
        << "" << QByteArray(R"({"p_search":null,"p_filter":"all","p_limit":200,"p_offset":0})");
    QTest::newRow("spaces only are sent as null")
        << "   " << QByteArray(R"({"p_search":null,"p_filter":"all","p_limit":200,"p_offset":0})");
    QTest::newRow("the search is trimmed")
        << "  kim@ex " << QByteArray(R"({"p_search":"kim@ex","p_filter":"all","p_limit":200,"p_offset":0})");
}

void TestAdminDirectory::request()
{
    QFETCH(QString, search);
    QFETCH(QByteArray, expected);
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    directory.setSearchText(search);
    // Loads at once, so this test need not advance the clock.
    directory.submitSearch();
    QVERIFY(!held.calls.empty());
    QCOMPARE(QByteArray::fromStdString(held.calls.back()->params.dump()), expected);
}

void TestAdminDirectory::typingLoadsOnce350msAfterTheLastKey()
{
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    // Each key comes 100 ms after the one before and restarts the wait. The last falls at 400 ms
    // and the loop ends at 500 ms, so the load is due at 750 ms; a wait counted from the first key
    // would have fired at 350 ms.
    for (const char *text : {"k", "ki", "kim", "kim@", "kim@v"}) {
        directory.setSearchText(QString::fromLatin1(text));
        m_clock->advance(100ms);
    }
    QCOMPARE(held.calls.size(), size_t(0));
    // Now 349 ms after the last key, one short of the delay.
    m_clock->advance(249ms);
    QCOMPARE(held.calls.size(), size_t(0));
    m_clock->advance(1ms);
    QCOMPARE(held.calls.size(), size_t(1));
    QCOMPARE(held.calls[0]->params["p_search"].get<std::string>(), std::string("kim@v"));
    // The delay fires once and does not repeat.
    m_clock->advance(5s);
    QCOMPARE(held.calls.size(), size_t(1));
}

void TestAdminDirectory::enterAndClearLoadAtOnce()
{
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    directory.setSearchText(QStringLiteral("kim"));
    directory.submitSearch();
    QCOMPARE(held.calls.size(), size_t(1));
    m_clock->advance(350ms);   // Enter leaves the pending delayed load in place
    QCOMPARE(held.calls.size(), size_t(2));
    // The third call comes without advancing the clock and sends null for the search.
    directory.clearSearch();
    QCOMPARE(held.calls.size(), size_t(3));
    QVERIFY(held.calls[2]->params["p_search"].is_null());
    m_clock->advance(1s);      // clearing starts no delayed load
    QCOMPARE(held.calls.size(), size_t(3));
}

void TestAdminDirectory::filterChips()
{
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    QStringList keys;
    for (const AdminDirectory::Filter &chip : AdminDirectory::filters())
        keys << chip.key;
    // Pins the order of the chips as well as their keys.
    QCOMPARE(keys, QStringList({"all", "paid", "failed_pay", "refunded", "pending_delete"}));
    directory.setSearchText(QStringLiteral("lee"));
    // Lets the typing delay run out first, so that the later calls can come only from the chips.
    m_clock->advance(350ms);
    QCOMPARE(held.calls.size(), size_t(1));
    directory.chooseFilter(QStringLiteral("all"));   // already chosen
    QCOMPARE(held.calls.size(), size_t(1));
    // A changed filter loads without delay and keeps the search text, so both reach the server
    // together.
    directory.chooseFilter(QStringLiteral("failed_pay"));
    QCOMPARE(held.calls.size(), size_t(2));
    QCOMPARE(held.calls[1]->params["p_filter"].get<std::string>(), std::string("failed_pay"));
    QCOMPARE(held.calls[1]->params["p_search"].get<std::string>(), std::string("lee"));
}

void TestAdminDirectory::newestAnswerWins_data()
{
    QTest::addColumn<bool>("newestFirst");
    QTest::newRow("the newer answers first, the older after it") << true;
    QTest::newRow("the older answers first, the newer after it") << false;
}

void TestAdminDirectory::newestAnswerWins()
{
    QFETCH(bool, newestFirst);
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    // Call 0 asks for all users; the filter change then starts call 1 while call 0 is still open.
    directory.open();
    directory.chooseFilter(QStringLiteral("paid"));
    QCOMPARE(held.calls.size(), size_t(2));
    if (newestFirst) {
        held.answer(1, users({"paid-1"}));
        // Loading ends with the newest answer, even though call 0 is still unanswered.
        QVERIFY(!directory.isLoading());
        QCOMPARE(idsOf(directory.rows()), QStringList({"paid-1"}));
        held.answer(0, users({"all-1", "all-2"}));   // a slow answer to the old filter must not come back
    } else {
        // The outdated answer changes neither the rows nor the loading state.
        held.answer(0, users({"all-1", "all-2"}));
        QVERIFY(directory.isLoading());               // still waiting for the answer that counts
        QCOMPARE(idsOf(directory.rows()), QStringList());
        held.answer(1, users({"paid-1"}));
    }
    // Both orders must end in the same state.
    QVERIFY(!directory.isLoading());
    QCOMPARE(idsOf(directory.rows()), QStringList({"paid-1"}));
    QCOMPARE(directory.filter(), QStringLiteral("paid"));
}

void TestAdminDirectory::failures_data()
{
    QTest::addColumn<int>("kind");   // 0 backend error, 1 other exception, 2 no answer in time, 3 answer
    // For kind 0 the error code, for kind 1 the exception's message; the other kinds leave it
    // empty.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("42501 from the database: denied") << 0 << "42501" << QByteArray() << "관리자 권한이 거부되었습니다. 다시 로그인 후 시도하세요.";
    // A plain exception counts as a denial too, recognised by the word in its message whatever the
    // case.
    QTest::newRow("Forbidden in any case: denied") << 1 << "HTTP 403 FORBIDDEN" << QByteArray() << "관리자 권한이 거부되었습니다. 다시 로그인 후 시도하세요.";
    QTest::newRow("no answer within 12 s") << 2 << "" << QByteArray() << "서버 응답 지연. 네트워크를 확인하세요.";
    QTest::newRow("another failure keeps its text") << 1 << "연결이 끊어졌습니다" << QByteArray() << "연결이 끊어졌습니다";
    QTest::newRow("an answer that is not a list") << 3 << "" << QByteArray(R"({"user_id":"u"})") << "사용자 목록을 읽지 못했습니다.";
    // One bad element rejects the whole list: the valid first user is not shown either.
    QTest::newRow("an element that is not a map") << 3 << "" << QByteArray(R"([{"user_id":"u"},"x"])") << "사용자 목록을 읽지 못했습니다.";
}

void TestAdminDirectory::failures()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    switch (kind) {
    case 0:
        // The code from the row goes in beside status 403; the expected text is the denial
        // message, not the English one given here.
        held.fail(0, BackendError(BackendError::Kind::Http, BackendError::Area::Rest,
                                  QStringLiteral("permission denied for function admin_list_users"), 403, text));
        break;
    case 1:
        held.fail(0, std::runtime_error(text.toStdString()));
        break;
    case 2:
        // Call 0 is never settled: reaching the limit on the manual clock ends the load, and the
        // drain delivers that outcome.
        m_clock->advance(AdminDirectory::kTimeLimit);
        positive_wait::drainPostedEvents();
        break;
    default:
        held.answer(0, Json::parse(answer.toStdString()));
    }
    // A failure must also end the loading state, or the panel would wait forever; the rows are
    // empty because no load had succeeded before.
    QVERIFY(!directory.isLoading());
    QCOMPARE(directory.errorText().value_or(QString()), expected);
    QCOMPARE(directory.rows().size(), 0);
}

void TestAdminDirectory::failureKeepsRowsForTheNextLoad()
{
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    held.answer(0, users({"a", "b"}));
    directory.select(QStringLiteral("b"));
    directory.reload();
    // The second load fails after a good one: the error shows, but the two rows from call 0 stay.
    held.fail(1, std::runtime_error("down"));
    QCOMPARE(directory.errorText().value_or(QString()), QStringLiteral("down"));
    QCOMPARE(idsOf(directory.rows()), QStringList({"a", "b"}));
    directory.reload();   // a new load clears the error at once, the old rows show under it
    QVERIFY(!directory.errorText());
    QVERIFY(directory.isLoading());
    // The selection survives both the failure and the start of the next load.
    QCOMPARE(directory.selectedUserId().value_or(QString()), QStringLiteral("b"));
}

void TestAdminDirectory::selectionFollowsUserId()
{
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    held.answer(0, users({"a", "b", "c"}));
    directory.select(QStringLiteral("b"));
    QCOMPARE(json::textAt(*directory.selectedRow(), "user_id"), QStringLiteral("b"));
    directory.reload();
    Json fresh = users({"c", "b"});
    // Changes the email of b, so the check below passes only if the selected row is read from the
    // new list and not kept from the old one.
    fresh[1]["email"] = "new@velmora.example";
    held.answer(1, fresh);
    QCOMPARE(json::textAt(*directory.selectedRow(), "email"), QStringLiteral("new@velmora.example"));
    directory.reload();
    held.answer(2, users({"c"}));
    // The new list no longer has b, so there is no row to show for the selection.
    QVERIFY(!directory.selectedRow());
    // Choosing an id that no row has leaves nothing selected.
    directory.select(QStringLiteral("nobody"));
    QVERIFY(!directory.selectedUserId());
}

void TestAdminDirectory::atMost200Rows()
{
    HeldCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    // 250 rows are more than the 200 asked for, so the directory must cut the list itself and not
    // rely on the server's limit.
    Json many = Json::array();
    for (int i = 0; i < 250; ++i)
        many.push_back({{"user_id", std::to_string(i)}});
    held.answer(0, many);
    QCOMPARE(directory.rows().size(), 200);
}

void TestAdminDirectory::answerAfterClosingIsDropped()
{
    HeldCalls held;
    auto directory = std::make_unique<AdminDirectory>(held.fetch());
    directory->open();
    // Leaves two things pending when the directory is destroyed: the open call 0 and the typing
    // delay.
    directory->setSearchText(QStringLiteral("x"));
    directory.reset();
    // Resumes the held fetch after its directory is gone; the answer must be dropped without
    // touching the deleted object.
    held.answer(0, users({"a"}));
    m_clock->advance(1s);   // the delayed load went with it
    // Still only the call from open(): the delay of 350 ms has passed without a second load.
    QCOMPARE(held.calls.size(), size_t(1));
}

QTEST_GUILESS_MAIN(TestAdminDirectory)
#include "TestAdminDirectory.moc"
