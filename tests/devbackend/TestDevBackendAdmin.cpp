// The administrators' directory procedure against the real program: who may read it, what each filter and the
// search keep, the answer's shape for the directory views, and a demo change showing in the next read.

#include "DevBackendLauncher.h"
#include "model/DevJson.h"

#include <QTest>

using devbackend::Json;
using devbackend::textAt;

namespace {

constexpr char kPassword[] = "velmora1234";
const QString kAdminEmail = QStringLiteral("admin@velmora.example");
const QString kDemoEmail = QStringLiteral("demo@velmora.example");

// Reads a flag without throwing: a missing key, null or a value of another type counts as false,
// where a typed value() call would throw on a type mismatch.
bool flag(const Json &record, const char *key)
{
    const Json v = record.value(key, Json());
    return v.is_boolean() && v.get<bool>();
}

} // namespace

// Qt Test runs the private slots as tests, pairing each _data slot with the test of the same name.
// The tests share one running backend and differ only in the account and parameters they send.
class TestDevBackendAdmin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void onlyAdministratorsReadTheDirectory_data();
    void onlyAdministratorsReadTheDirectory();
    void filtersAndSearch_data();
    void filtersAndSearch();
    void recordsCarryWhatTheViewsRead();
    void limitAndDemoChanges();

private:
    DevBackendLauncher::Reply list(const QString &email, const Json &params);
    // Reads as the administrator and drops the status, so callers check the body itself:
    // filtersAndSearch and recordsCarryWhatTheViewsRead test is_array() before they walk the rows.
    Json listed(const Json &params) { return list(kAdminEmail, params).json(); }

    std::unique_ptr<DevBackendLauncher> m_emulator;
};

void TestDevBackendAdmin::initTestCase()
{
    // One process serves the whole class. If it does not start, the failure here keeps the tests
    // from running and shows the start error.
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

// Qt Test calls this before each test function and before each data row. The tests count on the
// seed's rows, and limitAndDemoChanges schedules a deletion, so a failed reset must fail the test
// that follows.
void TestDevBackendAdmin::init()
{
    QVERIFY(m_emulator->reset());
}

// Signs in anew for each call and sends the token as a bearer header. An empty email skips the
// sign-in and leaves that header out, which is how the signed-out case is made.
DevBackendLauncher::Reply TestDevBackendAdmin::list(const QString &email, const Json &params)
{
    DevBackendLauncher::Headers headers;
    if (!email.isEmpty()) {
        const Json token = m_emulator->signIn(email, QString::fromLatin1(kPassword));
        headers = DevBackendLauncher::bearer(textAt(token, "access_token"));
    }
    return m_emulator->sendJson("POST", QStringLiteral("/rest/v1/rpc/admin_list_users"), params, headers);
}

// Separates a known user without the right (403) from a caller with no user at all (401).
void TestDevBackendAdmin::onlyAdministratorsReadTheDirectory_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("status");
    QTest::newRow("administrator reads it") << kAdminEmail << 200;
    QTest::newRow("demo user refused as the procedure refuses") << kDemoEmail << 403;
    QTest::newRow("signed out refused") << QString() << 401;
}

void TestDevBackendAdmin::onlyAdministratorsReadTheDirectory()
{
    QFETCH(QString, email);
    QFETCH(int, status);
    // The null search and the filter "all" narrow nothing, so the account is the only thing that
    // varies between the rows.
    const auto reply = list(email, Json{{"p_search", nullptr}, {"p_filter", "all"}, {"p_limit", 200}, {"p_offset", 0}});
    QCOMPARE(reply.status, status);
    const Json body = reply.json();
    if (status == 200) {
        QVERIFY(body.is_array());
        // A lower bound rather than an exact count, so the seed can gain users without breaking
        // the test.
        QVERIFY(body.size() >= 30);
    } else {
        // The code the directory words as "관리자 권한이 거부되었습니다.".
        QCOMPARE(textAt(body, "code"), QStringLiteral("42501"));
    }
}

// The filter and search columns are sent to the procedure. mustHold is not: it names the branch in
// filtersAndSearch that checks the returned rows, so a new kind of expectation needs a new branch
// there.
void TestDevBackendAdmin::filtersAndSearch_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("mustHold");
    QTest::newRow("paid keeps active memberships") << "paid" << "" << "paid";
    QTest::newRow("failed_pay keeps failed payments") << "failed_pay" << "" << "failed";
    QTest::newRow("refunded keeps refund records") << "refunded" << "" << "refund";
    QTest::newRow("pending_delete keeps scheduled deletions") << "pending_delete" << "" << "deletion";
    QTest::newRow("search by name") << "all" << "김하늘" << "name";
    // Upper case here and lower case in the serial row below show that both searches ignore case.
    QTest::newRow("search by e-mail in any case") << "all" << "ADMIN@VELMORA" << "email";
    QTest::newRow("search by a recorder's serial") << "all" << "orb-2611-0427" << "serial";
    QTest::newRow("search and filter together") << "paid" << "example" << "paid";
}

void TestDevBackendAdmin::filtersAndSearch()
{
    QFETCH(QString, filter);
    QFETCH(QString, search);
    QFETCH(QString, mustHold);
    // An empty search column is sent as JSON null, not as an empty string, so the filter rows run
    // without any search.
    const Json rows = listed(Json{{"p_search", search.isEmpty() ? Json() : Json(search.toStdString())},
                                  {"p_filter", filter.toStdString()}, {"p_limit", 200}, {"p_offset", 0}});
    QVERIFY(rows.is_array());
    QVERIFY2(!rows.empty(), "the seed holds users of every kind");
    // The result must be strictly smaller than the unfiltered list; otherwise a filter that is
    // ignored could pass whenever the rows happened to fit.
    QVERIFY(rows.size() < listed(Json{{"p_filter", "all"}}).size());
    for (const Json &row : rows) {
        const QString who = textAt(row, "email");
        // Checks every returned row, so a single user who does not belong fails the test. The
        // serial branch compares with the upper-case form, since "orb-2611-0427" must find
        // "ORB-2611-0427".
        if (mustHold == QLatin1String("paid"))
            QCOMPARE(textAt(row, "membership_status"), QStringLiteral("active"));
        else if (mustHold == QLatin1String("failed"))
            QVERIFY2(row.value("payment_failed_count", 0) > 0, qPrintable(who));
        else if (mustHold == QLatin1String("refund"))
            QVERIFY2(flag(row, "has_refund_record"), qPrintable(who));
        else if (mustHold == QLatin1String("deletion"))
            QVERIFY2(!row.value("deletion_scheduled_at", Json()).is_null(), qPrintable(who));
        else if (mustHold == QLatin1String("name"))
            QCOMPARE(textAt(row, "display_name"), search);
        else if (mustHold == QLatin1String("email"))
            QVERIFY(who.contains(search, Qt::CaseInsensitive));
        else if (mustHold == QLatin1String("serial"))
            QCOMPARE(textAt(row["active_orbettes"][0], "serial_number"), search.toUpper());
        // The combined row gets a second check: besides being paid, the user must match "example"
        // in the e-mail or in the display name.
        if (!search.isEmpty() && mustHold == QLatin1String("paid"))
            QVERIFY(who.contains(search, Qt::CaseInsensitive) || textAt(row, "display_name").contains(search));
    }
}

void TestDevBackendAdmin::recordsCarryWhatTheViewsRead()
{
    const Json rows = listed(Json{{"p_filter", "all"}});
    QVERIFY(rows.is_array());
    // Each flag turns true once some row shows its case and stays true, so the checks after the
    // loop ask whether the seed holds at least one of each.
    bool failedTwice = false, demoNote = false, pastOwner = false, noName = false, full = false;
    QString previous;
    for (const Json &row : rows) {
        // Only the presence of the keys is required here; a null value passes.
        for (const char *key : {"user_id", "email", "membership_status", "joined_at", "used_bytes", "quota_bytes",
                                "storage_used_pct", "active_orbettes", "past_orbettes", "payment_failed_count"})
            QVERIFY2(row.contains(key), key);
        QVERIFY(row["active_orbettes"].is_array());
        // Newest sign-up first.
        const QString joined = textAt(row, "joined_at");
        // Compares the timestamps as text, which matches time order as long as they share one
        // format and offset. Equal times are allowed.
        QVERIFY2(previous.isEmpty() || joined <= previous, qPrintable(joined));
        previous = joined;
        failedTwice |= row.value("payment_failed_count", 0) >= 2;
        noName |= textAt(row, "display_name").isEmpty();
        full |= row.value("storage_used_pct", 0.0) > 90.0;
        pastOwner |= !row["past_orbettes"].empty();
        // Looks through current and past devices alike, and a device without a services list
        // counts as having none.
        for (const char *list : {"active_orbettes", "past_orbettes"})
            for (const Json &device : row[list])
                for (const Json &service : device.value("services", Json::array()))
                    demoNote |= textAt(service, "notes").startsWith(QStringLiteral("demo-"));
        // The two deletion fields go together: a scheduled time requires a whole number of
        // remaining days.
        if (!row.value("deletion_scheduled_at", Json()).is_null())
            QVERIFY(row.value("deletion_days_remaining", Json()).is_number_integer());
    }
    // The edge cases the directory views show: a badge from two failures, a nameless account, a nearly full
    // storage bar, past devices, and service notes that are hidden.
    QVERIFY(failedTwice);
    QVERIFY(noName);
    QVERIFY(full);
    QVERIFY(pastOwner);
    QVERIFY(demoNote);
}

void TestDevBackendAdmin::limitAndDemoChanges()
{
    // The cast matters because QCOMPARE wants the same type on both sides and size() returns
    // size_t.
    QCOMPARE(listed(Json{{"p_filter", "all"}, {"p_limit", 5}}).size(), size_t(5));
    const Json all = listed(Json{{"p_filter", "all"}, {"p_limit", 200}});
    const Json rest = listed(Json{{"p_filter", "all"}, {"p_limit", 200}, {"p_offset", 5}});
    // The offset must skip exactly five rows and keep the order: with 30 users, 25 remain and the
    // first of them is all[5]. This holds only while the limit of 200 is above the number of
    // users.
    QCOMPARE(rest.size(), all.size() - 5);
    QCOMPARE(textAt(rest[0], "user_id"), textAt(all[5], "user_id"));

    // The demo account's own rows feed its record: a scheduled deletion shows at once.
    const Json before = listed(Json{{"p_search", kDemoEmail.toStdString()}, {"p_filter", "pending_delete"}});
    // Finding nothing first proves that the row seen later comes from the request below and not
    // from the seed.
    QCOMPARE(before.size(), size_t(0));
    const Json token = m_emulator->signIn(kDemoEmail, QString::fromLatin1(kPassword));
    // Sent with the demo user's own token, while the reads before and after it are made as the
    // administrator.
    QCOMPARE(m_emulator
                 ->sendJson("POST", QStringLiteral("/rest/v1/rpc/request_account_deletion"), Json::object(),
                            DevBackendLauncher::bearer(textAt(token, "access_token")))
                 .status,
             200);
    const Json after = listed(Json{{"p_search", kDemoEmail.toStdString()}, {"p_filter", "pending_delete"}});
    QCOMPARE(after.size(), size_t(1));
    QCOMPARE(textAt(after[0], "deletion_status"), QStringLiteral("scheduled"));
    // The fallback of 0 makes a missing field fail the comparison instead of throwing.
    QCOMPARE(after[0].value("deletion_days_remaining", 0), 30);
}

QTEST_GUILESS_MAIN(TestDevBackendAdmin)
#include "TestDevBackendAdmin.moc"
