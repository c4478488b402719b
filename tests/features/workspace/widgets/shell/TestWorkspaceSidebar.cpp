/*
 * Puts domain values into the sidebar, its membership card and the avatar through their setters,
 * then reads back texts, visibility and signals, with no workspace behind them. The manual clock
 * is installed before the first test and taken out after the last; with the fixed zone it keeps
 * the deletion countdown and the period dates independent of when and where the tests run. The
 * avatar tests pass in HeldFetches as the fetch, so they decide when and in which order pictures
 * arrive, even after the address has changed or the widget is gone.
 */
#include "FixedZone.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "core/Clock.h"
#include "core/async/Completion.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/shell/AdminSectionDivider.h"
#include "features/workspace/presentation/widgets/shell/AiQuotaBundle.h"
#include "features/workspace/presentation/widgets/shell/DataDeletionBadge.h"
#include "features/workspace/presentation/widgets/shell/FreeBenefitEndedNotice.h"
#include "features/workspace/presentation/widgets/shell/MembershipStorageCard.h"
#include "features/workspace/presentation/widgets/shell/NavItem.h"
#include "features/workspace/presentation/widgets/shell/UsageDetailText.h"
#include "features/workspace/presentation/widgets/shell/UsageMetric.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "widgets/DesktopButton.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using Quota = std::optional<DesktopCloudStorageQuota>;
using Usage = std::optional<DesktopAiUsageStatus>;
using Billing = std::optional<DesktopMembershipBillingStatus>;

Q_DECLARE_METATYPE(Quota)
Q_DECLARE_METATYPE(Usage)
Q_DECLARE_METATYPE(Billing)

namespace {

// In Seoul this is nine in the morning on 1 January, so a moment 30 minutes later still falls on
// the same day, locally and in UTC.
constexpr qint64 kNowMs = 1'767'225'600'000;   // 2026-01-01T00:00:00Z
constexpr qint64 kDayMs = 86'400'000;

// Used and remaining add up to the totals, so pass at most 18,000 seconds and 3 notes. The 18,000
// seconds are 300 minutes: 9,000 left read as 50% and 150분 / 300분.
DesktopAiUsageStatus::Fields freeUsage(qint64 secondsLeft, qint64 notesLeft)
{
    DesktopAiUsageStatus::Fields f;
    f.freeTotalSeconds = 18'000;
    f.freeRemainingSeconds = secondsLeft;
    f.freeUsedSeconds = 18'000 - secondsLeft;
    f.freeNoteTotalCount = 3;
    f.freeNoteRemainingCount = notesLeft;
    f.freeNoteUsedCount = 3 - notesLeft;
    f.freeBenefitActive = true;
    f.everSubscribed = false;
    return f;
}

// Starts with nothing left of the free allowance, so the full bar the allowance table expects for
// these members (ratio 1.0) cannot come from the free remainder, which would give 0.
Usage member(const QString &plan)
{
    DesktopAiUsageStatus::Fields f = freeUsage(0, 0);
    f.freeBenefitActive = false;
    f.membershipPlan = plan;
    f.membershipStatus = QStringLiteral("active");
    f.hasActiveMembership = true;
    return DesktopAiUsageStatus(f);
}

Billing billing(const QString &plan, const QString &status, std::optional<qint64> periodEndMs = std::nullopt,
                std::optional<qint64> deletionMs = std::nullopt)
{
    DesktopMembershipBillingStatus::Fields f;
    f.plan = plan;
    f.status = status;
    if (periodEndMs)
        f.currentPeriodEndsAt = QDateTime::fromMSecsSinceEpoch(*periodEndMs, Qt::UTC);
    if (deletionMs)
        f.dataDeletionAt = QDateTime::fromMSecsSinceEpoch(*deletionMs, Qt::UTC);
    return DesktopMembershipBillingStatus(f);
}

// A single flat colour compresses to few bytes even at large dimensions, which
// avatarDecodeRefusesHugeClaims depends on. The avatar tests tell pictures apart by their size.
QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Picture fetches held open until the test answers them.
struct HeldFetches
{
    struct Call
    {
        QUrl url;
        async::Completion<QByteArray> answer;
    };
    // Shared ownership keeps a Call at one address while the vector grows, and alive as long as
    // the list or the waiting coroutine holds it, so a test can complete an answer even after the
    // avatar that asked is deleted.
    std::vector<std::shared_ptr<Call>> calls;

    // Each fetch records a Call and then waits on it, returning the bytes the test later passes to
    // complete(). The lambda points back to this object, so a HeldFetches must outlive its
    // avatars; the tests declare it first and it is destroyed last.
    ProfileAvatar::PictureFetch fetch()
    {
        // The coroutine runs at once up to its first wait, so the call is already listed when the
        // tests count it right after setAddress. The captured this is used before that wait;
        // afterwards the coroutine needs just the call in its own frame.
        return [this](QUrl url) -> QCoro::Task<QByteArray> {
            auto call = std::make_shared<Call>();
            call->url = url;
            calls.push_back(call);
            co_return co_await call->answer.wait();
        };
    }
};

} // namespace

// The sidebar's blocks, given values as the workspace hands them, under a fixed zone and a manual clock.
class TestWorkspaceSidebar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void allowanceTexts_data();
    void allowanceTexts();
    void storageAndDeletion_data();
    void storageAndDeletion();
    void membershipLineSplitsAtLastSeparator();
    void adminItemsOnlyForAdministrators();
    void aiConnectIsNeverSelected();
    void choicesAreReported();
    void valuesUpdateInPlace();
    void avatarFetchesOnlyWebAddresses_data();
    void avatarFetchesOnlyWebAddresses();
    void avatarDecodeRefusesHugeClaims();
    void avatarDropsStalePicture();

private:
    // Installed by address in initTestCase, so it has to live until cleanupTestCase takes it out.
    ManualClock m_clock{kNowMs};
};

void TestWorkspaceSidebar::initTestCase()
{
    fixed_zone::seoul();
    Clock::setInstance(&m_clock);
}

void TestWorkspaceSidebar::cleanupTestCase()
{
    Clock::setInstance(nullptr);
}

// The time and note columns hold the value and the detail text. Rows that expect the notice leave
// the later columns empty, because the test returns before comparing them. A membership counts as
// paid when either the usage or the billing says it is active.
void TestWorkspaceSidebar::allowanceTexts_data()
{
    QTest::addColumn<Usage>("usage");
    QTest::addColumn<Billing>("billing");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QStringList>("time");    // value, detail
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<double>("timeRatio");
    QTest::addColumn<QString>("line");

    // Midnight in local time, which is Seoul because initTestCase runs before the _data functions.
    // A period ending at that instant has the day before as its last, so april1, which is 15:00
    // UTC on 31 March, reads 3월 31일까지.
    const qint64 march15 = QDateTime(QDate(2026, 3, 15), QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 april1 = QDateTime(QDate(2026, 4, 1), QTime(0, 0)).toMSecsSinceEpoch();

    QTest::newRow("free benefit active: free allowance and the trial line")
        << Usage(DesktopAiUsageStatus(freeUsage(9'000, 2))) << Billing() << false
        << QStringList{"50%", "150분 / 300분"} << QStringList{"2회", "2회 / 3회"} << 0.5 << "체험 · 맴버쉽 결제";
    // 59 of 18,000 seconds are 0.33%, cut to 0%, while the minutes round up so that a remainder
    // does not read as 0분. The bar still gets the exact ratio.
    QTest::newRow("59 seconds left read as 1 minute")
        << Usage(DesktopAiUsageStatus(freeUsage(59, 1))) << Billing() << false
        << QStringList{"0%", "1분 / 300분"} << QStringList{"1회", "1회 / 3회"} << 59.0 / 18'000 << "체험 · 맴버쉽 결제";
    QTest::newRow("no second left reads 0 minutes")
        << Usage(DesktopAiUsageStatus(freeUsage(0, 3))) << Billing() << false
        << QStringList{"0%", "0분 / 300분"} << QStringList{"3회", "3회 / 3회"} << 0.0 << "체험 · 맴버쉽 결제";
    // The usage here still describes a free user; the active billing alone lifts the limits from
    // the texts. The bar keeps the free ratio, 4,500 / 18,000 = 0.25.
    QTest::newRow("paid through billing alone: unlimited texts, bars on the free ratios")
        << Usage(DesktopAiUsageStatus(freeUsage(4'500, 1))) << billing("annual", "active", march15) << false
        << QStringList{"", "사용 시간 제한 없음"} << QStringList{"", "생성 횟수 제한 없음"} << 0.25
        << "연간 · 3월 14일까지 · 맴버쉽 관리";
    QTest::newRow("period ending at local midnight on 1 April")
        << member("monthly") << billing("monthly", "active", april1) << false
        << QStringList{"", "사용 시간 제한 없음"} << QStringList{"", "생성 횟수 제한 없음"} << 1.0
        << "월간 · 3월 31일까지 · 맴버쉽 관리";
    QTest::newRow("coupon plan with a billing plan that names nothing")
        << member("coupon") << billing("none", "inactive") << false
        << QStringList{"", "사용 시간 제한 없음"} << QStringList{"", "생성 횟수 제한 없음"} << 1.0
        << "쿠폰 · 기간 정보 없음 · 맴버쉽 관리";
    QTest::newRow("an active plan no label names reads 맴버쉽")
        << member("enterprise") << Billing() << false
        << QStringList{"", "사용 시간 제한 없음"} << QStringList{"", "생성 횟수 제한 없음"} << 1.0
        << "맴버쉽 · 기간 정보 없음 · 맴버쉽 관리";
    // A canceled billing does not count as paid, even though it still names a plan.
    QTest::newRow("free benefit used up without membership: the notice alone")
        << Usage(DesktopAiUsageStatus::fallback()) << billing("monthly", "canceled") << true
        << QStringList() << QStringList() << 0.0 << QString();
    QTest::newRow("missing usage reads as the fallback: the notice")
        << Usage() << Billing() << true << QStringList() << QStringList() << 0.0 << QString();
    QTest::newRow("missing usage but billing active: paid metrics")
        << Usage() << billing("annual", "active", march15) << false
        << QStringList{"", "사용 시간 제한 없음"} << QStringList{"", "생성 횟수 제한 없음"} << 0.0
        << "연간 · 3월 14일까지 · 맴버쉽 관리";
}

void TestWorkspaceSidebar::allowanceTexts()
{
    QFETCH(Usage, usage);
    QFETCH(Billing, billing);
    QFETCH(bool, notice);
    QFETCH(QStringList, time);
    QFETCH(QStringList, notes);
    QFETCH(double, timeRatio);
    QFETCH(QString, line);

    MembershipStorageCard card;
    card.setValues(std::nullopt, usage, billing);
    AiQuotaBundle *bundle = card.quotaBundle();
    QCOMPARE(bundle->showsNotice(), notice);
    // The card is never shown, so isVisible() would be false for everything in it; isVisibleTo
    // asks whether the child would appear if the card did.
    QCOMPARE(bundle->notice()->isVisibleTo(&card), notice);
    QCOMPARE(bundle->timeMetric()->isVisibleTo(&card), !notice);
    if (notice)
        return;
    QCOMPARE(bundle->timeMetric()->label(), QStringLiteral("AI 잔여시간"));
    QCOMPARE(QStringList({bundle->timeMetric()->value(), bundle->timeMetric()->detail()}), time);
    QCOMPARE(bundle->noteMetric()->label(), QStringLiteral("AI 노트 생성"));
    QCOMPARE(QStringList({bundle->noteMetric()->value(), bundle->noteMetric()->detail()}), notes);
    QCOMPARE(bundle->timeMetric()->ratio(), timeRatio);
    QCOMPARE(bundle->membershipLine()->text(), line);
}

// A missing quota is shown as nothing used of 100 MiB instead of a blank metric. The percentage
// stops at 100 but the detail keeps the true amounts, as in 3MB / 1MB.
void TestWorkspaceSidebar::storageAndDeletion_data()
{
    QTest::addColumn<Quota>("quota");
    QTest::addColumn<Billing>("billing");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("badge");   // empty: hidden

    // The total comes first and the used bytes second: 100 of 200 MiB gives 50%.
    const Quota half(DesktopCloudStorageQuota(200LL * 1024 * 1024, 100LL * 1024 * 1024));
    QTest::newRow("no quota reads 0 of 100 MiB, no billing hides the badge")
        << Quota() << Billing() << "0%" << "0MB / 100MB" << QString();
    QTest::newRow("half used") << half << billing("monthly", "active") << "50%" << "100MB / 200MB" << QString();
    QTest::newRow("over quota is clamped to 100%")
        << Quota(DesktopCloudStorageQuota(1024 * 1024, 3 * 1024 * 1024)) << Billing() << "100%" << "3MB / 1MB"
        << QString();
    QTest::newRow("deletion three days ahead")
        << half << billing("none", "inactive", std::nullopt, kNowMs + 3 * kDayMs) << "50%" << "100MB / 200MB"
        << "데이터 삭제 D-3";
    // Thirty minutes are a fraction of a day, so rounding the time left up to whole days would
    // show D-1 here.
    QTest::newRow("deletion later today reads today, not D-1")
        << half << billing("none", "inactive", std::nullopt, kNowMs + 30 * 60'000) << "50%" << "100MB / 200MB"
        << "오늘 삭제 예정";
    QTest::newRow("overdue deletion reads today, never a negative day")
        << half << billing("none", "inactive", std::nullopt, kNowMs - 2 * kDayMs) << "50%" << "100MB / 200MB"
        << "오늘 삭제 예정";
}

void TestWorkspaceSidebar::storageAndDeletion()
{
    QFETCH(Quota, quota);
    QFETCH(Billing, billing);
    QFETCH(QString, value);
    QFETCH(QString, detail);
    QFETCH(QString, badge);

    MembershipStorageCard card;
    card.setValues(quota, member("annual"), billing);
    QCOMPARE(card.storageMetric()->label(), QStringLiteral("클라우드 저장공간"));
    QCOMPARE(card.storageMetric()->value(), value);
    QCOMPARE(card.storageMetric()->detail(), detail);
    QCOMPARE(card.deletionBadge()->isVisibleTo(&card), !badge.isEmpty());
    if (!badge.isEmpty())
        QCOMPARE(card.deletionBadge()->text(), badge);
}

// The flag asks for the split. The separator, a middle dot with its spaces, stays with the plain
// part, so the two parts joined give the whole text back. Splitting at the first dot would put the
// period date into the emphasised part.
void TestWorkspaceSidebar::membershipLineSplitsAtLastSeparator()
{
    UsageDetailText line;
    line.setText(QStringLiteral("연간 · 3월 14일까지 · 맴버쉽 관리"), true);
    QCOMPARE(line.plainPart(), QStringLiteral("연간 · 3월 14일까지 · "));
    QCOMPARE(line.emphasisedPart(), QStringLiteral("맴버쉽 관리"));
    line.setText(QStringLiteral("150분 / 300분"), true);
    QCOMPARE(line.emphasisedPart(), QString());   // nothing to split: all plain
    line.setText(QStringLiteral("연간 · 맴버쉽 관리"), false);
    QCOMPARE(line.plainPart(), QStringLiteral("연간 · 맴버쉽 관리"));
}

// isVisible() needs the ancestors to be shown as well, so the sidebar is shown first; otherwise
// the checks before setAdministrator would pass for the wrong reason.
void TestWorkspaceSidebar::adminItemsOnlyForAdministrators()
{
    WorkspaceSidebar sidebar;
    sidebar.resize(sidebar.sizeHint());
    sidebar.show();
    QVERIFY(!sidebar.adminDivider()->isVisible());
    QVERIFY(!sidebar.navItem(WorkspaceSection::Admin)->isVisible());
    sidebar.setAdministrator(true);
    QVERIFY(sidebar.adminDivider()->isVisible());
    QVERIFY(sidebar.navItem(WorkspaceSection::Admin)->isVisible());
    // Below the AI chatbot item, divider first.
    QVERIFY(sidebar.adminDivider()->y() > sidebar.aiConnectItem()->y());
    QVERIFY(sidebar.navItem(WorkspaceSection::Admin)->y() > sidebar.adminDivider()->y());
}

void TestWorkspaceSidebar::aiConnectIsNeverSelected()
{
    WorkspaceSidebar sidebar;
    for (WorkspaceSection section : {WorkspaceSection::Recordings, WorkspaceSection::AiNotes, WorkspaceSection::Shares,
                                     WorkspaceSection::Settings, WorkspaceSection::Admin}) {
        sidebar.setSection(section);
        QVERIFY(!sidebar.aiConnectItem()->isSelected());
        // Looks at all five items after each change, so one left selected from the previous
        // section fails as well as a wrong new one.
        for (WorkspaceSection other : {WorkspaceSection::Recordings, WorkspaceSection::AiNotes,
                                       WorkspaceSection::Shares, WorkspaceSection::Settings, WorkspaceSection::Admin})
            QCOMPARE(sidebar.navItem(other)->isSelected(), other == section);
    }
    QVERIFY(sidebar.aiConnectItem()->hasTrailingArrow());
    QVERIFY(!sidebar.aiConnectItem()->count());
    QVERIFY(!sidebar.navItem(WorkspaceSection::Settings)->count());
}

void TestWorkspaceSidebar::choicesAreReported()
{
    WorkspaceSidebar sidebar;
    sidebar.setAdministrator(true);
    // Some free allowance is needed: without usage and billing the card shows the notice, and the
    // membership line clicked below would be hidden.
    sidebar.setAllowance(std::nullopt, DesktopAiUsageStatus(freeUsage(100, 1)), std::nullopt);
    sidebar.resize(sidebar.sizeHint());
    sidebar.show();
    QSignalSpy sections(&sidebar, &WorkspaceSidebar::sectionChosen);
    QSignalSpy aiConnect(&sidebar, &WorkspaceSidebar::aiConnectChosen);
    QSignalSpy billing(&sidebar, &WorkspaceSidebar::billingChosen);
    QSignalSpy profile(&sidebar, &WorkspaceSidebar::profileEditChosen);
    QSignalSpy signOut(&sidebar, &WorkspaceSidebar::signOutChosen);

    QVERIFY(mouse_click::click(sidebar.navItem(WorkspaceSection::Shares)));
    QVERIFY(mouse_click::click(sidebar.navItem(WorkspaceSection::Admin)));
    QCOMPARE(sections.count(), 2);
    QCOMPARE(sections.at(0).at(0).value<WorkspaceSection>(), WorkspaceSection::Shares);
    QCOMPARE(sections.at(1).at(0).value<WorkspaceSection>(), WorkspaceSection::Admin);
    QVERIFY(mouse_click::click(sidebar.aiConnectItem()));
    QCOMPARE(aiConnect.count(), 1);
    QCOMPARE(sections.count(), 2);   // the workspace selects the settings itself

    UsageDetailText *line = sidebar.membershipCard()->quotaBundle()->membershipLine();
    // Clicks two pixels inside the right edge at half height, at the end of the line, where
    // mouseClick without a position would take the centre.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 2, line->height() / 2));
    QCOMPARE(billing.count(), 1);
    QVERIFY(mouse_click::click(sidebar.profileEditButton()));
    QCOMPARE(profile.count(), 1);
    QVERIFY(mouse_click::click(sidebar.signOutButton()));
    QCOMPARE(signOut.count(), 1);
    QCOMPARE(sidebar.signOutButton()->toolTip(), QStringLiteral("로그아웃"));

    // The notice's button leads to the billing too.
    sidebar.setAllowance(std::nullopt, std::nullopt, std::nullopt);
    // With neither usage nor billing the notice has replaced the line, and it reports through the
    // same billingChosen signal, so the spy goes from 1 to 2.
    QVERIFY(mouse_click::click(sidebar.membershipCard()->quotaBundle()->notice()->button()));
    QCOMPARE(billing.count(), 2);
}

void TestWorkspaceSidebar::valuesUpdateInPlace()
{
    WorkspaceSidebar sidebar;
    // These pointers are taken before any value is set. Getting the same ones afterwards, now with
    // new texts, shows that an update changes the widgets and does not rebuild them, so code that
    // holds one can keep it across updates.
    UsageMetric *storage = sidebar.membershipCard()->storageMetric();
    NavItem *recordings = sidebar.navItem(WorkspaceSection::Recordings);
    QCOMPARE(sidebar.planLabel()->text(), QStringLiteral("···"));
    sidebar.setCounts(12, 3, 4);
    sidebar.setAllowance(DesktopCloudStorageQuota(100LL * 1024 * 1024, 50LL * 1024 * 1024), member("annual"),
                         billing("annual", "active"));
    QCOMPARE(sidebar.membershipCard()->storageMetric(), storage);
    QCOMPARE(sidebar.navItem(WorkspaceSection::Recordings), recordings);
    QCOMPARE(recordings->count(), std::optional<QString>(QStringLiteral("12")));
    QCOMPARE(sidebar.navItem(WorkspaceSection::AiNotes)->count(), std::optional<QString>(QStringLiteral("3")));
    QCOMPARE(sidebar.navItem(WorkspaceSection::Shares)->count(), std::optional<QString>(QStringLiteral("4")));
    QCOMPARE(storage->value(), QStringLiteral("50%"));
    QCOMPARE(sidebar.planLabel()->text(), QStringLiteral("연간"));
}

// The web schemes are matched without regard to case. The other addresses, and a blank one, must
// not reach the fetch at all.
void TestWorkspaceSidebar::avatarFetchesOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("https") << "https://cdn.example.com/a.png" << true;
    QTest::newRow("http") << "http://cdn.example.com/a.png" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://cdn.example.com/a.png" << true;
    QTest::newRow("a local file is never read") << "file:///etc/passwd" << false;
    QTest::newRow("a bare path is never read") << "/home/user/a.png" << false;
    QTest::newRow("a data address is not decoded") << "data:image/png;base64,AAAA" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("blank") << "   " << false;
}

void TestWorkspaceSidebar::avatarFetchesOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, fetched);
    HeldFetches fetches;
    ProfileAvatar avatar;
    avatar.setFetch(fetches.fetch());
    avatar.setAddress(address);
    QCOMPARE(fetches.calls.size(), size_t(fetched ? 1 : 0));
    if (!fetched)
        return;
    // The picture may be set on a later turn of the event loop, so the check below retries instead
    // of comparing once.
    fetches.calls[0]->answer.complete(png(QSize(8, 8)));
    QTRY_COMPARE(avatar.picture().size(), QSize(8, 8));
}

void TestWorkspaceSidebar::avatarDecodeRefusesHugeClaims()
{
    // An ordinary picture has to pass first, as the null results below would also come from a
    // decoder that refuses everything.
    QCOMPARE(ProfileAvatar::decode(png(QSize(4, 3))).size(), QSize(4, 3));
    // A small file of one colour that unpacks to 48 MB: Qt's own default limit (256 MB) would let it through.
    const QByteArray large = png(QSize(4000, 3000));
    // Makes sure this stays a small file with large dimensions: 4000 * 3000 pixels at 4 bytes are
    // 48,000,000 bytes unpacked.
    QVERIFY(large.size() < 1024 * 1024);
    QVERIFY(ProfileAvatar::decode(large).isNull());
    QVERIFY(ProfileAvatar::decode(QByteArray("not a picture")).isNull());
}

void TestWorkspaceSidebar::avatarDropsStalePicture()
{
    HeldFetches fetches;
    ProfileAvatar avatar;
    avatar.setFetch(fetches.fetch());
    avatar.setAddress(QStringLiteral("https://cdn.example.com/old.png"));
    avatar.setAddress(QStringLiteral("https://cdn.example.com/new.png"));
    QCOMPARE(fetches.calls.size(), size_t(2));
    // The second address is answered first. What counts is the address now set, not which answer
    // arrives last, so the later 9x9 picture must not replace this 5x5 one.
    fetches.calls[1]->answer.complete(png(QSize(5, 5)));
    QTRY_COMPARE(avatar.picture().size(), QSize(5, 5));
    fetches.calls[0]->answer.complete(png(QSize(9, 9)));   // the old address answers last
    // Gives a wrong picture the chance to arrive. Without this, or with a retrying compare, the
    // check would pass at once on the 5x5 picture already there.
    positive_wait::drainPostedEvents();
    QCOMPARE(avatar.picture().size(), QSize(5, 5));

    // Going away with a fetch still open: the late answer touches nothing.
    auto *gone = new ProfileAvatar;
    gone->setFetch(fetches.fetch());
    gone->setAddress(QStringLiteral("https://cdn.example.com/late.png"));
    delete gone;
    // The call is still in the list although its avatar is gone. There is nothing to compare
    // afterwards: the test is that the answer runs through without reaching the deleted widget.
    fetches.calls.back()->answer.complete(png(QSize(3, 3)));
    positive_wait::drainPostedEvents();
}

QTEST_MAIN(TestWorkspaceSidebar)
#include "TestWorkspaceSidebar.moc"
