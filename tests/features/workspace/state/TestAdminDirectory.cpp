/*
 * Runs the admin directory of users against a manual clock and an admin fetch whose calls stay
 * open until a test answers or fails them, so no real time passes and no server is asked. Typing,
 * chips, opening and reloading each end in a recorded call; the tests read its parameters, settle
 * it and look at the rows, error, selection and loading flag that result. The clock is shared
 * through Clock::setInstance, so it has to be installed before a directory is made and must
 * outlive it. Calls are addressed by index in the order they were sent.
 */
#include "HeldAdminCalls.h"
#include "core/Clock.h"
#include "features/workspace/presentation/state/AdminDirectory.h"
#include "services/backend/BackendError.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using json::Json;
using namespace std::chrono_literals;

namespace {

// Makes a backend answer with one object per id, in the order given and with duplicates kept:
// users({"c", "b", "b"}) has three rows, and both b rows start with the same email.
Json users(std::initializer_list<const char *> ids)
{
    // Starts as an array, so that an empty id list would still give a list and not null, which the
    // directory reports as unreadable.
    Json list = Json::array();
    for (const char *id : ids)
        list.push_back({{"user_id", id}, {"email", std::string(id) + "@velmora.example"}});
    return list;
}

// Keeps the rows' order, so a comparison of the result checks which rows are there, how many and
// in what order.
QStringList idsOf(const QList<Json> &rows)
{
    QStringList out;
    for (const Json &row : rows)
        out << json::textAt(row, "user_id");
    return out;
}

// Turns no selection into an empty text, so one comparison covers both the missing row and the
// wrong one.
QString selectedId(const AdminDirectory &directory)
{
    const std::optional<Json> row = directory.selectedRow();
    return row ? json::textAt(*row, "user_id") : QString();
}

// A refusal with status 403 and SQL state 42501, PostgreSQL's code for a missing privilege. The
// word forbidden stands in its message as well.
BackendError refusedByDatabase()
{
    return BackendError(BackendError::Kind::Http, BackendError::Area::Rest, QStringLiteral("forbidden: admin only"),
                        403, QStringLiteral("42501"));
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
    void namesReadAsOneLine_data();
    void namesReadAsOneLine();
    void answerAfterClosingIsDropped();

private:
    // Made anew for each test and each data row, so time advanced in one never counts in the next.
    std::unique_ptr<ManualClock> m_clock;
};

// Qt Test calls this before each function and each data row. The clock is in place before the test
// body builds its directory.
void TestAdminDirectory::init()
{
    m_clock = std::make_unique<ManualClock>();
    Clock::setInstance(m_clock.get());
}

void TestAdminDirectory::cleanup()
{
    // Taken out before it is destroyed, so Clock is not left pointing at freed memory. The
    // directories are locals of the test bodies and are gone by now.
    Clock::setInstance(nullptr);
    m_clock.reset();
}

// The expected bytes are the whole parameter object. They are compared as text, so the key order
// p_search, p_filter, p_limit, p_offset is part of the expectation.
void TestAdminDirectory::request_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no search: null, not an empty text")
        << "" << QByteArray(R"({"p_search":null,"p_filter":"all","p_limit":200,"p_offset":0})");
    QTest::newRow("spaces only are sent as null")
        << "   " << QByteArray(R"({"p_search":null,"p_filter":"all","p_limit":200,"p_offset":0})");
    QTest::newRow("the search is trimmed")
        << "  kim@ex " << QByteArray(R"({"p_search":"kim@ex","p_filter":"all","p_limit":200,"p_offset":0})");
}

// Submitting loads without the clock moving, so the one recorded call is the submit's own; the
// delayed load that setSearchText started never comes due here.
void TestAdminDirectory::request()
{
    QFETCH(QString, search);
    QFETCH(QByteArray, expected);
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    directory.setSearchText(search);
    directory.submitSearch();
    QCOMPARE(held.calls.size(), size_t(1));
    QCOMPARE(QByteArray::fromStdString(held.calls.back()->params.dump()), expected);
}

// Five keys come at 0, 100, 200, 300 and 400 ms, and the loop ends at 500 ms. The load is due 350
// ms after the last key, at 750 ms.
void TestAdminDirectory::typingLoadsOnce350msAfterTheLastKey()
{
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    for (const char *text : {"k", "ki", "kim", "kim@", "kim@v"}) {
        directory.setSearchText(QString::fromLatin1(text));
        m_clock->advance(100ms);
    }
    // A delay counted from the first key would have ended at 350 ms, inside the loop, so no call
    // here shows that each key starts the wait again.
    QCOMPARE(held.calls.size(), size_t(0));
    // Stops at 349 ms after the last key, one short of the limit; the next step of 1 ms reaches
    // it.
    m_clock->advance(249ms);
    QCOMPARE(held.calls.size(), size_t(0));
    m_clock->advance(1ms);
    QCOMPARE(held.calls.size(), size_t(1));
    QCOMPARE(held.calls[0]->params["p_search"].get<std::string>(), std::string("kim@v"));
    // The delay fires once and does not repeat while the text stays the same.
    m_clock->advance(5s);
    QCOMPARE(held.calls.size(), size_t(1));
}

// Counts the calls after each step: 1 for Enter, 2 when the delay that typing started runs out, 3
// for clearing.
void TestAdminDirectory::enterAndClearLoadAtOnce()
{
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    directory.setSearchText(QStringLiteral("kim"));
    directory.submitSearch();
    QCOMPARE(held.calls.size(), size_t(1));
    m_clock->advance(350ms); // Enter leaves the pending delayed load in place
    QCOMPARE(held.calls.size(), size_t(2));
    // The delayed load has already run, so the third call belongs to the clearing, which also
    // sends null and not the old text.
    directory.clearSearch();
    QCOMPARE(held.calls.size(), size_t(3));
    QVERIFY(held.calls[2]->params["p_search"].is_null());
    QCOMPARE(directory.searchText(), QString());
    m_clock->advance(1s); // clearing starts no delayed load
    QCOMPARE(held.calls.size(), size_t(3));
}

// A chip's key is sent unchanged as p_filter, together with the search text in force. Choosing the
// current chip again sends nothing.
void TestAdminDirectory::filterChips()
{
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    QStringList keys;
    for (const AdminDirectory::Filter &chip : AdminDirectory::filters())
        keys << chip.key;
    // Compares the order too, which is the order in which filters() offers the chips.
    QCOMPARE(keys, QStringList({"all", "paid", "failed_pay", "refunded", "pending_delete"}));
    // The directory is never opened here, so the delayed search is call 0 and the chip's load is
    // call 1.
    directory.setSearchText(QStringLiteral("lee"));
    m_clock->advance(350ms);
    QCOMPARE(held.calls.size(), size_t(1));
    directory.chooseFilter(QStringLiteral("all")); // already chosen
    QCOMPARE(held.calls.size(), size_t(1));
    directory.chooseFilter(QStringLiteral("failed_pay"));
    QCOMPARE(held.calls.size(), size_t(2));
    QCOMPARE(held.calls[1]->params["p_filter"].get<std::string>(), std::string("failed_pay"));
    QCOMPARE(held.calls[1]->params["p_search"].get<std::string>(), std::string("lee"));
}

// Three overlapping loads (the opening, a chip, a debounced search) settled in each order: whatever the order,
// the screen ends on the newest load's answer, and loading stays on until that one has come.
void TestAdminDirectory::newestAnswerWins_data()
{
    // Index 0 is the opening, 1 the paid chip, 2 the search. In each row the outcome of call 2
    // decides the rows and error expected at the end.
    QTest::addColumn<QList<int>>("order"); // indices of the calls in the order they settle
    QTest::addColumn<int>("failing");      // the call that fails instead of answering, -1 for none
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("error");
    QTest::newRow("in order") << QList<int>{0, 1, 2} << -1 << QStringList{"search-1"} << QString();
    QTest::newRow("newest first: the older answers must not come back")
        << QList<int>{2, 1, 0} << -1 << QStringList{"search-1"} << QString();
    QTest::newRow("middle last") << QList<int>{0, 2, 1} << -1 << QStringList{"search-1"} << QString();
    QTest::newRow("an older failure after the newest answer is no error")
        << QList<int>{2, 0, 1} << 0 << QStringList{"search-1"} << QString();
    QTest::newRow("an older answer after the newest failure keeps the error")
        << QList<int>{2, 1, 0} << 2 << QStringList()
        << QStringLiteral("관리자 권한이 거부되었습니다. 다시 로그인 후 시도하세요.");
}

// Starts three loads without answering any, then settles them in the row's order and checks the
// state after each one.
void TestAdminDirectory::newestAnswerWins()
{
    QFETCH(QList<int>, order);
    QFETCH(int, failing);
    QFETCH(QStringList, rows);
    QFETCH(QString, error);
    // The three lists differ in ids and length, so rows taken from an older call cannot pass for
    // the newest.
    const Json answers[] = {users({"all-1", "all-2"}), users({"paid-1", "paid-2", "paid-3"}), users({"search-1"})};
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    directory.chooseFilter(QStringLiteral("paid"));
    directory.setSearchText(QStringLiteral("search"));
    m_clock->advance(AdminDirectory::kDebounce);
    QCOMPARE(held.calls.size(), size_t(3));
    // Attached after the loads have started, so it counts only the changes that the answers cause.
    QSignalSpy rowsSpy(&directory, &AdminDirectory::rowsChanged);
    for (int index : order) {
        // Bites when call 2 is about to settle: loading must still be on then, even if both older
        // calls have already ended.
        QVERIFY2(directory.isLoading() || index != 2, "loading ended before the newest load answered");
        if (index == failing)
            held.fail(size_t(index), refusedByDatabase());
        else
            held.answer(size_t(index), answers[index]);
        // Until the newest load has answered nothing of the older ones shows.
        if (directory.isLoading())
            QCOMPARE(idsOf(directory.rows()), QStringList());
    }
    QVERIFY(!directory.isLoading());
    QCOMPARE(idsOf(directory.rows()), rows);
    // One signal for the newest answer and none from older ones. When the newest fails, the list
    // was empty and stays so, and nothing is signalled.
    QCOMPARE(rowsSpy.count(), rows.isEmpty() ? 0 : 1);
    QCOMPARE(directory.errorText().value_or(QString()), error);
    QCOMPARE(directory.filter(), QStringLiteral("paid"));
}

// Each row is one way for the opening load to end, with the sentence the user reads. The text
// column feeds kind 1 and the answer column kind 3; other kinds ignore both.
void TestAdminDirectory::failures_data()
{
    QTest::addColumn<int>("kind"); // 0 backend refusal, 1 other exception, 2 no answer in time, 3 answer,
                                   // 4 the client's own time-out, 5 the backend not reached
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");
    const QString denied = QStringLiteral("관리자 권한이 거부되었습니다. 다시 로그인 후 시도하세요.");
    const QString slow = QStringLiteral("서버 응답 지연. 네트워크를 확인하세요.");
    QTest::newRow("42501 from the database: denied") << 0 << "" << QByteArray() << denied;
    QTest::newRow("Forbidden in any case: denied") << 1 << "HTTP 403 FORBIDDEN" << QByteArray() << denied;
    QTest::newRow("no answer within 12 s") << 2 << "" << QByteArray() << slow;
    QTest::newRow("the client's own time-out reads as the limit") << 4 << "" << QByteArray() << slow;
    QTest::newRow("another failure: the directory's sentence, not the failure's own words")
        << 1 << "socket closed" << QByteArray() << "사용자 목록을 불러오지 못했습니다.";
    QTest::newRow("the backend not reached: in Korean, not the client's English")
        << 5 << "" << QByteArray() << "서버에 연결하지 못했습니다. 네트워크 연결을 확인하세요.";
    QTest::newRow("an answer that is not a list")
        << 3 << "" << QByteArray(R"({"user_id":"u"})") << "사용자 목록을 읽지 못했습니다.";
    // One bad element spoils the whole answer: the good first row is not shown either.
    QTest::newRow("an element that is not a map")
        << 3 << "" << QByteArray(R"([{"user_id":"u"},"x"])") << "사용자 목록을 읽지 못했습니다.";
    QTest::newRow("null answer") << 3 << "" << QByteArray("null") << "사용자 목록을 읽지 못했습니다.";
}

// Whatever the ending, loading stops, one sentence is set and no rows appear, as the directory had
// none before.
void TestAdminDirectory::failures()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    switch (kind) {
    case 0: held.fail(0, refusedByDatabase()); break;
    case 1: held.fail(0, std::runtime_error(text.toStdString())); break;
    case 2:
        // Goes to 1 ms before the limit, where the load must still be running, then over it. The
        // held call itself is never settled.
        m_clock->advance(AdminDirectory::kTimeLimit - 1ms);
        HeldAdminCalls::pump();
        QVERIFY(directory.isLoading());
        m_clock->advance(1ms);
        HeldAdminCalls::pump();
        break;
    case 4:
        held.fail(0, BackendError(BackendError::Kind::Timeout, BackendError::Area::Rest, QStringLiteral("timed out")));
        break;
    case 5:
        held.fail(0,
                  BackendError(BackendError::Kind::Network, BackendError::Area::Rest,
                               QStringLiteral("The backend could not be reached: Connection refused")));
        break;
    // Kind 3: the fetch succeeds, and the directory has to reject the shape of what it got.
    default: held.answer(0, Json::parse(answer.toStdString()));
    }
    QVERIFY(!directory.isLoading());
    QCOMPARE(directory.errorText().value_or(QString()), expected);
    QCOMPARE(directory.rows().size(), 0);
}

// Selects b, lets a reload fail, then starts another. Rows and selection survive both the failure
// and the new load; only the error text goes.
void TestAdminDirectory::failureKeepsRowsForTheNextLoad()
{
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    held.answer(0, users({"a", "b"}));
    directory.select(1);
    directory.reload();
    held.fail(1, std::runtime_error("down"));
    QCOMPARE(directory.errorText().value_or(QString()), QStringLiteral("사용자 목록을 불러오지 못했습니다."));
    QCOMPARE(idsOf(directory.rows()), QStringList({"a", "b"}));
    directory.reload(); // a new load clears the error at once, the old rows show under it
    QVERIFY(!directory.errorText());
    QVERIFY(directory.isLoading());
    QCOMPARE(selectedId(directory), QStringLiteral("b"));
}

// The selection is kept by id across reloads: it moves to the fresh row with that id and ends when
// no row has it.
void TestAdminDirectory::selectionFollowsUserId()
{
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    held.answer(0, users({"a", "b", "c"}));
    directory.select(1);
    QCOMPARE(selectedId(directory), QStringLiteral("b"));
    directory.reload();
    Json fresh = users({"c", "b", "b"});
    // Marks the first of the two b rows, so the check below can tell it from the second and from
    // the old data.
    fresh[1]["email"] = "new@velmora.example";
    held.answer(1, fresh);
    QCOMPARE(directory.selectedIndex(), std::optional<int>(1)); // the first row with that user_id
    QCOMPARE(json::textAt(*directory.selectedRow(), "email"), QStringLiteral("new@velmora.example"));
    directory.reload();
    held.answer(2, users({"c"}));
    QVERIFY(!directory.selectedRow());
    directory.select(5); // no such row
    QVERIFY(!directory.selectedIndex());
}

// The limit of 200 is sent as p_limit, but an answer that is longer is cut as well: 250 rows come,
// 200 are kept.
void TestAdminDirectory::atMost200Rows()
{
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    Json many = Json::array();
    for (int i = 0; i < 250; ++i)
        many.push_back({{"user_id", std::to_string(i)}});
    held.answer(0, many);
    QCOMPARE(directory.rows().size(), 200);
}

// A user's own display name as the directory shows it: one line, in the order it is stored.
void TestAdminDirectory::namesReadAsOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // U+202E makes the text after it run right to left, so this name would be drawn as exe.jpg.
    // The mark is dropped and the letters keep their stored order.
    QTest::newRow("a direction override") << QStringLiteral("\u202Egpj.exe") << QStringLiteral("gpj.exe");
    QTest::newRow("isolates") << QStringLiteral("\u2066김민지\u2069") << QStringLiteral("김민지");
    // The break turns into a space, not into nothing, so the two words stay apart.
    QTest::newRow("line breaks") << QStringLiteral("김민지\n관리자") << QStringLiteral("김민지 관리자");
    QTest::newRow("a plain name") << QStringLiteral("박서준") << QStringLiteral("박서준");
}

// Reads display_name from the directory's own rows, so the name is already cleaned in the data
// that a view receives.
void TestAdminDirectory::namesReadAsOneLine()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    HeldAdminCalls held;
    AdminDirectory directory(held.fetch());
    directory.open();
    Json rows = users({"a"});
    rows[0]["display_name"] = name.toStdString();
    held.answer(0, rows);
    QCOMPARE(directory.rows().size(), 1);
    QCOMPARE(json::textAt(directory.rows().constFirst(), "display_name"), shown);
}

// Destroys the directory with one call out and one delayed load pending. The late answer must find
// nothing to write to, and the timer must not send a second call.
void TestAdminDirectory::answerAfterClosingIsDropped()
{
    HeldAdminCalls held;
    auto directory = std::make_unique<AdminDirectory>(held.fetch());
    directory->open();
    directory->setSearchText(QStringLiteral("x"));
    directory.reset();
    held.answer(0, users({"a"}));
    m_clock->advance(1s); // the delayed load went with it
    QCOMPARE(held.calls.size(), size_t(1));
}

QTEST_GUILESS_MAIN(TestAdminDirectory)
#include "TestAdminDirectory.moc"
