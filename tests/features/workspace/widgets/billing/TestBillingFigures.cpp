/*
 * Checks the arithmetic and wording of the billing figures at their edges, with one table of rows
 * for each group. No window, backend or clock is involved: the present moment is passed in as a
 * number and the functions are called directly. The credit computed for a row is fed into the
 * amount due, so each row covers both steps.
 */
#include "features/workspace/presentation/widgets/billing/BillingFigures.h"

#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/billing/CurrentMembershipPanel.h"

#include <QTest>
#include <QTimeZone>

namespace {

// A whole second, so the rows that add 999 or 1,999 ms show exactly where a second is cut off.
constexpr qint64 kNow = 1'767'225'600'000;  // 2026-01-01T00:00:00Z
constexpr qint64 kDay = 86'400'000;

// A null argument leaves the date unset, which is how the rows without a start or an end are made.
DesktopMembershipBillingStatus period(std::optional<qint64> startMs, std::optional<qint64> endMs)
{
    DesktopMembershipBillingStatus::Fields f;
    if (startMs)
        f.currentPeriodStartedAt = QDateTime::fromMSecsSinceEpoch(*startMs, Qt::UTC);
    if (endMs)
        f.currentPeriodEndsAt = QDateTime::fromMSecsSinceEpoch(*endMs, Qt::UTC);
    return DesktopMembershipBillingStatus(f);
}

} // namespace

// The money of the billing dialog: the credit for the unused monthly days, the amount due, and how won are written.
class TestBillingFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void monthlyCredit_data()
    {
        // A cell must have exactly its column's type, which is why the rows spell out O(...) and
        // qint64(...).
        QTest::addColumn<std::optional<qint64>>("start");
        QTest::addColumn<std::optional<qint64>>("end");
        QTest::addColumn<qint64>("credit");
        QTest::addColumn<qint64>("due");
        using O = std::optional<qint64>;
        // 5,900 * 15 / 30 = 2,950, and 60,180 - 2,950 = 57,230.
        QTest::newRow("15 of 30 days left: half the monthly price")
            << O(kNow - 15 * kDay) << O(kNow + 15 * kDay) << qint64(2'950) << qint64(57'230);
        QTest::newRow("a whole period left: the full monthly price, never more")
            << O(kNow) << O(kNow + 30 * kDay) << qint64(5'900) << qint64(54'280);
        // The period starts tomorrow and lasts 9 days, but 10 days are left: 5,900 * 10 / 9 would
        // give about 6,556.
        QTest::newRow("more left than the period is long is clamped to 5,900")
            << O(kNow + kDay) << O(kNow + 10 * kDay) << qint64(5'900) << qint64(54'280);
        QTest::newRow("the period is over: no credit")
            << O(kNow - 30 * kDay) << O(kNow - 1) << qint64(0) << qint64(60'180);
        // 999 ms are 0 whole seconds, so nothing is left although the end is still ahead.
        QTest::newRow("ends this very second: no credit")
            << O(kNow - 30 * kDay) << O(kNow + 999) << qint64(0) << qint64(60'180);
        QTest::newRow("no start date") << O() << O(kNow + 15 * kDay) << qint64(0) << qint64(60'180);
        QTest::newRow("no end date") << O(kNow - 15 * kDay) << O() << qint64(0) << qint64(60'180);
        // The end is a day ahead, so a check for a finished period alone would let this row
        // through to the division.
        QTest::newRow("a period of zero length would divide by zero")
            << O(kNow + kDay) << O(kNow + kDay) << qint64(0) << qint64(60'180);
        // One day left over a length of minus one day would give a credit of -5,900 and raise the
        // amount due to 66,080.
        QTest::newRow("an end before the start is no period")
            << O(kNow + 2 * kDay) << O(kNow + kDay) << qint64(0) << qint64(60'180);
        // 1 of 3 s left: 5,900 / 3 = 1,966.67 rounds up; 1 of 8 s: 737.5 rounds half away from zero.
        QTest::newRow("a third rounds to the nearest won")
            << O(kNow - 2'000) << O(kNow + 1'000) << qint64(1'967) << qint64(58'213);
        QTest::newRow("a half won rounds away from zero")
            << O(kNow - 7'000) << O(kNow + 1'000) << qint64(738) << qint64(59'442);
        // The length of 2,999 ms counts as 2 s and the 1,999 ms left as 1 s, which gives half the
        // price. Dividing the milliseconds would give about 3,933.
        QTest::newRow("seconds are truncated before dividing (999 ms are no second)")
            << O(kNow - 1'000) << O(kNow + 1'999) << qint64(2'950) << qint64(57'230);
    }
    void monthlyCredit()
    {
        QFETCH(std::optional<qint64>, start);
        QFETCH(std::optional<qint64>, end);
        const qint64 credit = BillingFigures::monthlyCredit(period(start, end), kNow);
        QTEST(credit, "credit");
        QTEST(BillingFigures::annualUpgradeDue(credit), "due");
    }

    void dueNeverBelowZero()
    {
        // 60,180 - 70,000 would be -9,820; the result stops at zero, so a large credit never
        // becomes a negative charge.
        QCOMPARE(BillingFigures::annualUpgradeDue(70'000), qint64(0));
    }

    void money_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("won");
        QTest::addColumn<QString>("krw");
        QTest::newRow("zero") << qint64(0) << "₩0" << "0원";
        QTest::newRow("three digits have no comma") << qint64(950) << "₩950" << "950원";
        QTest::newRow("monthly price") << qint64(5'900) << "₩5,900" << "5,900원";
        QTest::newRow("annual price") << qint64(60'180) << "₩60,180" << "60,180원";
        QTest::newRow("groups counted from the right") << qint64(1'234'567) << "₩1,234,567" << "1,234,567원";
        // The sign must not count as a digit when the groups are made, and the won sign stays in
        // front of it.
        QTest::newRow("negative: the sign before the digits") << qint64(-3'000) << "₩-3,000" << "-3,000원";
    }
    void money()
    {
        QFETCH(qint64, amount);
        QTEST(BillingFigures::formatWon(amount), "won");
        QTEST(BillingFigures::formatKrw(amount), "krw");
    }

    void untilDate_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("end");
        QTest::addColumn<QString>("line");
        // The ends are built in the system's zone, so their calendar day is the local one wherever
        // the tests run.
        const QTimeZone local = QTimeZone::systemTimeZone();
        QTest::newRow("a period ending at midnight: its last day is the day before")
            << std::optional(QDateTime(QDate(2025, 4, 1), QTime(0, 0), local)) << "2025.03.31까지 사용할 수 있습니다.";
        // This row tells apart two ways to find the last day: going back one moment would give
        // 04.01 here, while going back one calendar day gives 03.31. At midnight both agree.
        QTest::newRow("ending late that day: still the day before")
            << std::optional(QDateTime(QDate(2025, 4, 1), QTime(23, 59), local)) << "2025.03.31까지 사용할 수 있습니다.";
        QTest::newRow("month and day padded, the year not")
            << std::optional(QDateTime(QDate(925, 2, 10), QTime(12, 0), local)) << "925.02.09까지 사용할 수 있습니다.";
        QTest::newRow("no date asks for a check") << std::optional<QDateTime>() << "사용 가능 기간 확인이 필요합니다.";
    }
    void untilDate()
    {
        QFETCH(std::optional<QDateTime>, end);
        QTEST(CurrentMembershipPanel::periodLineFor(end), "line");
    }
};

QTEST_MAIN(TestBillingFigures)
#include "TestBillingFigures.moc"
