#include "core/Clock.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/domain/DesktopPlanChangePreview.h"
#include "features/workspace/domain/DesktopRegisteredProduct.h"

#include <nlohmann/json.hpp>

#include <QTest>
#include <QTimeZone>

using json::Json;

// Storage, usage, billing, plan-change and device models: the reading rules, the fallback records and the
// getters the billing screens show.
class TestBillingModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Clock::setInstance(&m_clock); }
    void cleanupTestCase() { Clock::setInstance(nullptr); }
    void usageAmounts_data();
    void usageAmounts();
    void usageGetters_data();
    void usageGetters();
    void billingReadAndFallback();
    void dataDeletionDaysLeft_data();
    void dataDeletionDaysLeft();
    void quotaProgress_data();
    void quotaProgress();
    void planChangePreview_data();
    void planChangePreview();
    void registeredProduct_data();
    void registeredProduct();

private:
    ManualClock m_clock{1'767'225'600'000};  // 2026-01-01T00:00:00Z
};

// Rows that leave the note counts out expect the defaults: 3 in total, 0 used and 3 remaining. The
// default for total seconds is 18000.
void TestBillingModels::usageAmounts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QList<qint64>>("expected");  // total, used, remaining, note total, used, remaining; empty: no read
    // Used is clamped to the total before the remainder is formed: 20000 becomes 18000, and 18000
    // - 18000 leaves 0 rather than -2000.
    QTest::newRow("only used, above the default total") << QByteArray(R"({"freeUsedSeconds":20000})")
                                                        << QList<qint64>{18000, 18000, 0, 3, 0, 3};
    QTest::newRow("remaining worked out when missing") << QByteArray(R"({"freeTotalSeconds":600,"freeUsedSeconds":100})")
                                                       << QList<qint64>{600, 100, 500, 3, 0, 3};
    // Text that is no number counts as missing, so 600 - 100 = 500 is worked out. Reading it as 0
    // would show a user with time left as having none.
    QTest::newRow("unreadable remaining is the difference, not 0")
        << QByteArray(R"({"freeTotalSeconds":600,"freeUsedSeconds":100,"freeRemainingSeconds":"abc"})")
        << QList<qint64>{600, 100, 500, 3, 0, 3};
    // Reals are cut, not rounded: 99.9 becomes 99, so 600 - 99 = 501 remain, and 5.5 notes become
    // 5, of which 5 - 2 = 3 remain.
    QTest::newRow("numbers as text and reals")
        << QByteArray(R"({"freeTotalSeconds":"600","freeUsedSeconds":99.9,"freeNoteTotalCount":5.5,"freeNoteUsedCount":"2"})")
        << QList<qint64>{600, 99, 501, 5, 2, 3};
    QTest::newRow("negative used and remaining above the total are clamped")
        << QByteArray(R"({"freeTotalSeconds":600,"freeUsedSeconds":-5,"freeRemainingSeconds":9000})")
        << QList<qint64>{600, 0, 600, 3, 0, 3};
    // A negative total is not clamped as a negative used amount is: it leaves no valid range to
    // clamp the other amounts into.
    QTest::newRow("negative total seconds: the read fails") << QByteArray(R"({"freeTotalSeconds":-1})") << QList<qint64>{};
    QTest::newRow("negative note total: the read fails") << QByteArray(R"({"freeNoteTotalCount":"-3"})") << QList<qint64>{};
    // Zero is a valid total, unlike a negative one. The 10 used seconds are clamped into the range
    // 0 to 0.
    QTest::newRow("zero total keeps everything at 0") << QByteArray(R"({"freeTotalSeconds":0,"freeUsedSeconds":10})")
                                                      << QList<qint64>{0, 0, 0, 3, 0, 3};
}

void TestBillingModels::usageAmounts()
{
    QFETCH(QByteArray, json);
    QFETCH(QList<qint64>, expected);
    const auto s = DesktopAiUsageStatus::fromJson(Json::parse(json.toStdString()));
    // The empty list stands for a refused answer. The return is needed because there is no object
    // to compare.
    if (expected.isEmpty()) {
        QVERIFY(!s);
        return;
    }
    // QVERIFY leaves the function when it fails, so the accesses below never touch an empty
    // optional.
    QVERIFY(s);
    // The extra parentheses keep the commas of the braced list from being split into separate
    // macro arguments.
    QCOMPARE((QList<qint64>{s->freeTotalSeconds(), s->freeUsedSeconds(), s->freeRemainingSeconds(), s->freeNoteTotalCount(),
                            s->freeNoteUsedCount(), s->freeNoteRemainingCount()}),
             expected);
}

void TestBillingModels::usageGetters_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("planLabel");
    QTest::addColumn<qint64>("remainingMinutes");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("noteRatio");
    // The plan name alone does not decide the label. The amounts are 600 - 300 = 300 seconds,
    // which is 5 minutes and half of the total, and 3 - 1 = 2 of 3 notes.
    QTest::newRow("annual plan without an active membership is a trial")
        << QByteArray(R"({"membershipPlan":"annual","freeTotalSeconds":600,"freeUsedSeconds":300,"freeNoteUsedCount":1})")
        << QStringLiteral("체험") << qint64(5) << 0.5 << 2.0 / 3.0;
    // Minutes are rounded up so that a started minute still counts, while the ratio keeps the
    // exact 61 of 600 seconds.
    QTest::newRow("61 seconds left is 2 minutes") << QByteArray(R"({"freeTotalSeconds":600,"freeRemainingSeconds":61})")
                                                  << QStringLiteral("체험") << qint64(2) << 61.0 / 600.0 << 1.0;
    // Membership changes the ratios only. The minutes still come from the free allowance, which is
    // used up, so they are 0 beside a ratio of 1.
    QTest::newRow("member with nothing left has the full ratio")
        << QByteArray(R"({"hasActiveMembership":true,"membershipPlan":"monthly","freeUsedSeconds":18000,"freeNoteUsedCount":3})")
        << QStringLiteral("월간") << qint64(0) << 1.0 << 1.0;
    // The unlimited flag is enough without hasActiveMembership. With nothing used, the default
    // 18000 seconds give 300 minutes.
    QTest::newRow("unlimited counts as a member") << QByteArray(R"({"unlimited":true,"membershipPlan":"wadiz_annual"})")
                                                  << QStringLiteral("와디즈") << qint64(300) << 1.0 << 1.0;
    // Flags must be real JSON booleans, although amounts may be text. The ratio of 1 comes from
    // the untouched allowance here, not from a membership.
    QTest::newRow("text true is no membership") << QByteArray(R"({"hasActiveMembership":"true","membershipPlan":"coupon"})")
                                                << QStringLiteral("체험") << qint64(300) << 1.0 << 1.0;
    // A plan name without a label of its own gets the general paid label as long as the membership
    // is active.
    QTest::newRow("other plan of a member") << QByteArray(R"({"hasActiveMembership":true,"membershipPlan":"vip"})")
                                            << QStringLiteral("유료") << qint64(300) << 1.0 << 1.0;
    QTest::newRow("no total gives ratio 0, not a division by zero")
        << QByteArray(R"({"freeTotalSeconds":0,"freeNoteTotalCount":0})") << QStringLiteral("체험") << qint64(0) << 0.0 << 0.0;
}

void TestBillingModels::usageGetters()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, planLabel);
    QFETCH(qint64, remainingMinutes);
    QFETCH(double, ratio);
    QFETCH(double, noteRatio);
    const auto s = DesktopAiUsageStatus::fromJson(Json::parse(json.toStdString()));
    QVERIFY(s);
    QCOMPARE(s->planLabel(), planLabel);
    QCOMPARE(s->freeRemainingMinutes(), remainingMinutes);
    // QCOMPARE compares doubles with a small relative tolerance, so fractions such as 2.0 / 3.0
    // need not match to the last bit.
    QCOMPARE(s->remainingRatio(), ratio);
    QCOMPARE(s->noteRemainingRatio(), noteRatio);
}

// Sets a read answer against the fallback record, because the two use different defaults for the
// same missing knowledge.
void TestBillingModels::billingReadAndFallback()
{
    const auto read = DesktopMembershipBillingStatus::fromJson(Json::parse(
        R"({"plan":"monthly","status":"active","cancelAtPeriodEnd":"true","paymentFailedCount":"2",
            "currentPeriodEndsAt":"2026-01-31T15:00:00Z"})"));
    // The answer names no provider, and a read record then takes "stripe", whereas the fallback
    // below says "none".
    QCOMPARE(read.provider(), QStringLiteral("stripe"));
    QCOMPARE(read.actionLabel(), QStringLiteral("맴버쉽 해제"));
    // The text "true" does not count as a cancellation, while the failure count given as the text
    // "2" is accepted as a number.
    QVERIFY(!read.cancelAtPeriodEnd());
    QCOMPARE(read.paymentFailedCount(), qint64(2));
    QVERIFY(read.isActive() && read.isMonthly() && !read.isAnnual());
    QCOMPARE(read.currentPeriodEndsAt()->timeSpec(), Qt::UTC);  // kept as parsed

    const auto fallback = DesktopMembershipBillingStatus::fallback();
    QCOMPARE(fallback.provider(), QStringLiteral("none"));
    QCOMPARE(fallback.actionLabel(), QStringLiteral("맴버쉽 결제"));
    QCOMPARE(fallback.plan(), QStringLiteral("none"));
    QVERIFY(!fallback.isActive() && !fallback.isApple() && !fallback.isGooglePlay());

    // The usage fallback grants nothing: the full 18000 seconds count as used. It also claims an
    // earlier subscription, whereas an empty but readable answer does not, as the last check
    // shows.
    const auto usageFallback = DesktopAiUsageStatus::fallback();
    QCOMPARE(usageFallback.freeRemainingSeconds(), qint64(0));
    QCOMPARE(usageFallback.freeUsedSeconds(), qint64(18000));
    QVERIFY(usageFallback.everSubscribed());
    QVERIFY(!DesktopAiUsageStatus::fromJson(Json::object())->everSubscribed());
}

// The rows fit counting whole hours first and then rounding up to days: 23 h 59 min is 23 hours
// and so 1 day, but 59 min is 0 hours and so 0 days. Rounding the seconds straight up to days
// would give 1 for both.
void TestBillingModels::dataDeletionDaysLeft_data()
{
    QTest::addColumn<qint64>("secondsLeft");
    QTest::addColumn<qint64>("days");
    QTest::newRow("23 h 59 min is 1 day") << qint64(23 * 3600 + 59 * 60) << qint64(1);
    QTest::newRow("59 min is 0 days") << qint64(59 * 60) << qint64(0);
    QTest::newRow("after the date is 0, not negative") << qint64(-3 * 86400) << qint64(0);
    QTest::newRow("25 h is 2 days") << qint64(25 * 3600) << qint64(2);
    // The exact multiple guards against adding a day too many when rounding up.
    QTest::newRow("exactly 48 h is 2 days") << qint64(48 * 3600) << qint64(2);
}

void TestBillingModels::dataDeletionDaysLeft()
{
    QFETCH(qint64, secondsLeft);
    QFETCH(qint64, days);
    // The date is counted from the manual clock, so the distance is exact. UTC puts a Z at the end
    // of the text, which keeps the instant independent of the machine's zone. Qt::ISODate drops
    // milliseconds, which is harmless because the clock stands on a whole second.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs() + secondsLeft * 1000, QTimeZone::utc());
    const auto s = DesktopMembershipBillingStatus::fromJson(
        Json{{"dataDeletionAt", at.toString(Qt::ISODate).toStdString()}});
    QCOMPARE(s.dataDeletionDaysLeft(), std::optional<qint64>(days));
    // Without a date the answer is empty rather than 0, because 0 would mean that the deletion is
    // due.
    QVERIFY(!DesktopMembershipBillingStatus::fallback().dataDeletionDaysLeft());
}

// Progress stays between 0 and 1: 250 of 100 bytes would be 2.5 and is cut to 1, and -50 of 100 is
// raised to 0. A quota of zero or less gives 0 before any division.
void TestBillingModels::quotaProgress_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<double>("progress");
    QTest::newRow("zero quota") << QByteArray(R"({"quota_bytes":0,"used_bytes":10})") << 0.0;
    QTest::newRow("used above quota is full") << QByteArray(R"({"quota_bytes":100,"used_bytes":250})") << 1.0;
    QTest::newRow("negative quota is none") << QByteArray(R"({"quota_bytes":-100,"used_bytes":50})") << 0.0;
    QTest::newRow("negative used is empty") << QByteArray(R"({"quota_bytes":100,"used_bytes":-50})") << 0.0;
    QTest::newRow("numbers as text") << QByteArray(R"({"quota_bytes":"200","used_bytes":"50"})") << 0.25;
}

void TestBillingModels::quotaProgress()
{
    QFETCH(QByteArray, row);
    QFETCH(double, progress);
    QCOMPARE(DesktopCloudStorageQuota::fromRow(Json::parse(row.toStdString())).progress(), progress);
}

// Prices are read more strictly than usage amounts: a number given as text is refused, so that no
// quote is shown from a doubtful price. Rows without a quote fill the last two columns only
// because a row needs a value for each column.
void TestBillingModels::planChangePreview_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<qint64>>("amounts");  // price, proration, immediate, due; empty: no quote
    QTest::addColumn<QString>("newPlan");
    QTest::addColumn<bool>("upgrade");
    QTest::newRow("price as text gives no quote") << QByteArray(R"({"newPriceKrw":"9900"})") << QList<qint64>{}
                                                  << QString() << false;
    // The current price may be missing, as in the next row, but if it is there with the wrong type
    // the whole quote is dropped.
    QTest::newRow("current price as text gives no quote either")
        << QByteArray(R"({"newPriceKrw":60180,"currentPriceKrw":"5900"})") << QList<qint64>{} << QString() << false;
    // 60180 - 3000 = 57180 is the charge, and the due amount takes it over. The new plan is
    // missing in the data, so it comes from the argument of fromData, and monthly to annual is an
    // upgrade.
    QTest::newRow("charge and due default to price plus proration")
        << QByteArray(R"({"currentPlan":"monthly","newPriceKrw":60180,"prorationCents":-3000})")
        << QList<qint64>{60180, -3000, 57180, 57180} << QStringLiteral("annual") << true;
    // A charge of 0 is a given value and is not replaced by the price; the null due amount then
    // takes that 0. The plan in the data wins over the "annual" argument.
    QTest::newRow("due defaults to the charge; reals cut")
        << QByteArray(R"({"currentPlan":"annual","newPlan":"monthly","newPriceKrw":5900.7,"immediateChargeCents":0,"amountDueCents":null})")
        << QList<qint64>{5900, 0, 0, 0} << QStringLiteral("monthly") << false;
}

void TestBillingModels::planChangePreview()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<qint64>, amounts);
    QFETCH(QString, newPlan);
    QFETCH(bool, upgrade);
    const auto q = DesktopPlanChangePreview::fromData(Json::parse(data.toStdString()), QStringLiteral("annual"));
    if (amounts.isEmpty()) {
        QVERIFY(!q);
        return;
    }
    QVERIFY(q);
    QCOMPARE((QList<qint64>{q->newPriceKrw(), q->prorationCents(), q->immediateChargeCents(), q->amountDueCents()}), amounts);
    QCOMPARE(q->newPlan(), newPlan);
    QCOMPARE(q->isUpgrade(), upgrade);
}

// The serial number decides whether there is a device at all; the name only falls back, from
// product_name to penName to a default.
void TestBillingModels::registeredProduct_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");  // name|serial, "<none>"
    QTest::newRow("blank snake_case serial is no device") << QByteArray(R"({"serial_number":"  "})") << QStringLiteral("<none>");
    QTest::newRow("serial without a name") << QByteArray(R"({"serialNumber":"OB-1"})") << QStringLiteral("AI Orbette|OB-1");
    QTest::newRow("pen name only") << QByteArray(R"({"serial_number":"OB-2","penName":"하늘 펜"})")
                                   << QStringLiteral("하늘 펜|OB-2");
    // Null counts as missing, so the second spelling of the key is tried, and its number is kept
    // as text.
    QTest::newRow("null camelCase serial falls to snake_case") << QByteArray(R"({"serialNumber":null,"serial_number":77})")
                                                               << QStringLiteral("AI Orbette|77");
    QTest::newRow("product_name before penName") << QByteArray(R"({"serialNumber":"S","product_name":"A","penName":"B"})")
                                                 << QStringLiteral("A|S");
    // A list is not searched for a device, even if its first element would be a valid one.
    QTest::newRow("not an object") << QByteArray(R"([{"serialNumber":"S"}])") << QStringLiteral("<none>");
    QTest::newRow("null answer") << QByteArray("null") << QStringLiteral("<none>");
}

void TestBillingModels::registeredProduct()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    const auto p = DesktopRegisteredProduct::fromAnswer(Json::parse(answer.toStdString()));
    QCOMPARE(p ? p->productName() + QLatin1Char('|') + p->serialNumber() : QStringLiteral("<none>"), expected);
}

QTEST_GUILESS_MAIN(TestBillingModels)
#include "TestBillingModels.moc"
