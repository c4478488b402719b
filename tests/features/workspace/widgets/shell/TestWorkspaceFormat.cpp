/*
 * Feeds tables of inputs to the WorkspaceFormat functions and compares the exact text or number
 * that comes back. Qt Test runs each _data function first and then calls the function of the same
 * name once per row, where QFETCH reads the columns by name. Small helpers build usage and billing
 * values with just the fields a row needs. initTestCase sets the zone before the rows run, because
 * the last days expected in untilText hold for Seoul time.
 */
#include "FixedZone.h"
#include "core/Clock.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceFormat.h"

#include <QTest>

using Billing = std::optional<DesktopMembershipBillingStatus>;

namespace {

// One flag sets both the status text and hasActiveMembership, so the two fields cannot disagree in
// a value built here. Without endsAt the membership end stays absent.
DesktopAiUsageStatus usage(const QString &plan, bool member, std::optional<QDateTime> endsAt = std::nullopt)
{
    DesktopAiUsageStatus::Fields f;
    f.membershipPlan = plan;
    f.membershipStatus = member ? QStringLiteral("active") : QStringLiteral("inactive");
    f.hasActiveMembership = member;
    f.membershipEndsAt = endsAt;
    return DesktopAiUsageStatus(f);
}

Billing billing(const QString &plan, const QString &status, std::optional<QDateTime> periodEnd = std::nullopt)
{
    DesktopMembershipBillingStatus::Fields f;
    f.plan = plan;
    f.status = status;
    f.currentPeriodEndsAt = periodEnd;
    return DesktopMembershipBillingStatus(f);
}

// The trailing Z makes Qt::ISODate give a UTC time, whatever the local zone. A mistyped text would
// give an invalid QDateTime, which untilText turns into an absent date, so the row would quietly
// test another case.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

// The byte sizes and membership wordings the sidebar and the recording cards share, under a fixed zone
// (Asia/Seoul, nine hours ahead of UTC) so the last day of a period is known.
class TestWorkspaceFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void formatBytes_data();
    void formatBytes();
    void trimDecimal_data();
    void trimDecimal();
    void wholePercent_data();
    void wholePercent();
    void planLabel_data();
    void planLabel();
    void untilText_data();
    void untilText();
};

void TestWorkspaceFormat::initTestCase()
{
    fixed_zone::seoul();
}

// Sizes below 1 MiB round up to whole KB. The unit is chosen from the bytes before rounding, so
// 1,048,575 / 1024 = 1023.999 reads 1024KB and not 1MB. Larger sizes round as the trimDecimal rows
// do: 1.25 MiB reads 1.3MB.
void TestWorkspaceFormat::formatBytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing reads 0MB, not 0KB") << qint64(0) << "0MB";
    QTest::newRow("a negative size reads 0MB") << qint64(-5) << "0MB";
    QTest::newRow("one byte rounds up to a whole KB") << qint64(1) << "1KB";
    QTest::newRow("512 bytes round up to 1KB") << qint64(512) << "1KB";
    QTest::newRow("1025 bytes take a second KB") << qint64(1025) << "2KB";
    QTest::newRow("just under 1 MiB stays in KB") << qint64(1024 * 1024 - 1) << "1024KB";
    QTest::newRow("exactly 1 MiB drops the .0") << qint64(1024 * 1024) << "1MB";
    QTest::newRow("1.25 MiB rounds the half up") << qint64(1024 * 1024 + 256 * 1024) << "1.3MB";
    QTest::newRow("2.5 MiB keeps its decimal") << qint64(5 * 512 * 1024) << "2.5MB";
    QTest::newRow("9.96 MiB becomes 10 without a decimal") << qint64(9.96 * 1024 * 1024) << "10MB";
    QTest::newRow("12.5 MiB rounds to 13, no decimal from 10") << qint64(12.5 * 1024 * 1024) << "13MB";
    QTest::newRow("100 MiB") << qint64(100) * 1024 * 1024 << "100MB";
    QTest::newRow("exactly 1 GiB switches unit") << qint64(1024) * 1024 * 1024 << "1GB";
    QTest::newRow("1.5 GiB") << qint64(1536) * 1024 * 1024 << "1.5GB";
}

void TestWorkspaceFormat::formatBytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(WorkspaceFormat::formatBytes(bytes), expected);
}

// Below 10 the value is rounded to tenths, halves going up, and a zero decimal is dropped; from 10
// on it is rounded to a whole number. So 12.5 gives 13, where rounding to even would give 12.
void TestWorkspaceFormat::trimDecimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole number loses .0") << 1.0 << "1";
    QTest::newRow("half rounds up, not to even") << 1.25 << "1.3";
    QTest::newRow("0.05 rounds up to 0.1") << 0.05 << "0.1";
    QTest::newRow("9.96 carries into 10") << 9.96 << "10";
    QTest::newRow("12.5 rounds up without decimals") << 12.5 << "13";
    QTest::newRow("10.4 stays 10") << 10.4 << "10";
}

void TestWorkspaceFormat::trimDecimal()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(WorkspaceFormat::trimDecimal(value), expected);
}

// In doubles 0.29 * 100 comes to 28.999999999999996, so a bare cut to an integer would give 28.
// The function has to absorb that tiny error yet still cut a real fraction: 0.999 is 99.9 percent
// and must not show as full.
void TestWorkspaceFormat::wholePercent_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("0.29 is 29, not 28 from 28.999...") << 0.29 << qint64(29);
    QTest::newRow("a part is cut, not rounded") << 0.999 << qint64(99);
    QTest::newRow("full") << 1.0 << qint64(100);
    QTest::newRow("empty") << 0.0 << qint64(0);
}

void TestWorkspaceFormat::wholePercent()
{
    QFETCH(double, ratio);
    QFETCH(qint64, expected);
    QCOMPARE(WorkspaceFormat::wholePercent(ratio), expected);
}

// The billing plan is asked first; the usage plan fills in when billing is absent or its plan has
// no label. With enterprise and none neither has one, so the general 맴버쉽 appears.
void TestWorkspaceFormat::planLabel_data()
{
    QTest::addColumn<QString>("usagePlan");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("billingPlan");
    QTest::addColumn<QString>("expected");
    QTest::newRow("annual billing wins over the usage plan") << "monthly" << true << "annual" << "연간";
    QTest::newRow("monthly billing") << "annual" << true << "monthly" << "월간";
    QTest::newRow("coupon usage plan with another billing plan") << "coupon" << true << "coupon" << "쿠폰";
    QTest::newRow("a plan no label names reads 맴버쉽, not 유료") << "enterprise" << true << "none" << "맴버쉽";
    QTest::newRow("no billing status: the usage label") << "wadiz_annual" << true << "" << "와디즈";
}

void TestWorkspaceFormat::planLabel()
{
    QFETCH(QString, usagePlan);
    QFETCH(bool, member);
    QFETCH(QString, billingPlan);
    QFETCH(QString, expected);
    // An empty billingPlan column means no billing status at all, not a status with an empty plan.
    const Billing b = billingPlan.isEmpty() ? Billing() : billing(billingPlan, QStringLiteral("active"));
    QCOMPARE(WorkspaceFormat::membershipPlanLabel(usage(usagePlan, member), b), expected);
}

// The day shown is the one before the end's local date. 2026-04-30T16:00Z is 01:00 on 1 May in
// Seoul, so the last day is 30 April.
void TestWorkspaceFormat::untilText_data()
{
    QTest::addColumn<QDateTime>("periodEnd");
    QTest::addColumn<QDateTime>("membershipEnd");
    QTest::addColumn<QString>("expected");
    const QDateTime none;
    QTest::newRow("15 March shows the day before")
        << utc("2026-03-15T03:00:00Z") << none << "3월 14일까지";
    QTest::newRow("local midnight of 1 April is 31 March's last moment")
        << utc("2026-03-31T15:00:00Z") << none << "3월 31일까지";
    QTest::newRow("the UTC day less one would read 4월 29일")
        << utc("2026-04-30T16:00:00Z") << none << "4월 30일까지";
    QTest::newRow("the billing period wins over the membership end")
        << utc("2026-06-10T00:00:00Z") << utc("2026-12-01T00:00:00Z") << "6월 9일까지";
    QTest::newRow("without a period, the membership end")
        << none << utc("2026-12-01T00:00:00Z") << "11월 30일까지";
    QTest::newRow("neither date") << none << none << "기간 정보 없음";
}

void TestWorkspaceFormat::untilText()
{
    QFETCH(QDateTime, periodEnd);
    QFETCH(QDateTime, membershipEnd);
    QFETCH(QString, expected);
    // Turns the table's invalid dates into nullopt, so that the formatter meets a missing date as
    // absent and not as present but invalid.
    const auto opt = [](const QDateTime &d) { return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt; };
    QCOMPARE(WorkspaceFormat::membershipUntilText(usage(QStringLiteral("annual"), true, opt(membershipEnd)),
                                                  billing(QStringLiteral("annual"), QStringLiteral("active"), opt(periodEnd))),
             expected);
}

QTEST_GUILESS_MAIN(TestWorkspaceFormat)
#include "TestWorkspaceFormat.moc"
