/*
 * Runs the membership billing dialog in a real test window and checks it through the mouse, the
 * keyboard and the text on screen. A test hands a pair of statuses to open(), which starts the
 * dialog's coroutine over the page, and then clicks its way through. The fake services log backend
 * and browser calls as short strings in one list, so a test can check both what was sent and what
 * was not. Setting hold on the fake keeps a request waiting until its gate is released, which is
 * how the busy states are seen. init() and cleanup() rebuild the window and the fake around each
 * test row, in an order that matters.
 */
#include "BillingTestWindow.h"
#include "FakeBillingServices.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "core/Clock.h"
#include "features/workspace/presentation/widgets/billing/AgreementBox.h"
#include "features/workspace/presentation/widgets/billing/BillingMessages.h"
#include "features/workspace/presentation/widgets/billing/BillingNoticeBox.h"
#include "features/workspace/presentation/widgets/billing/BillingTick.h"
#include "features/workspace/presentation/widgets/billing/CouponMembershipPanel.h"
#include "features/workspace/presentation/widgets/billing/CurrentMembershipPanel.h"
#include "features/workspace/presentation/widgets/billing/MembershipBillingDialog.h"
#include "features/workspace/presentation/widgets/billing/PaymentSummary.h"
#include "features/workspace/presentation/widgets/billing/PlanChangeConfirmDialog.h"
#include "features/workspace/presentation/widgets/billing/PlanSelector.h"
#include "theme/Tokens.h"
#include "widgets/DesktopButton.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace billing_test;

namespace {

// 24 × 60 × 60 × 1000. The 64-bit type matters: 31 days are 2,678,400,000 ms, more than a 32-bit
// int can hold.
constexpr qint64 kDayMs = 86'400'000;

// The two answers the dialog is opened with, either of which may be missing. Rows fill it by
// position, usage first, whereas showDesktopMembershipBillingDialog() takes billing first, so
// open() passes the fields by name.
struct Statuses
{
    std::optional<DesktopAiUsageStatus> usage;
    std::optional<DesktopMembershipBillingStatus> billing;
};

// What the dialog shows, in one line per part, so a row of the table reads as the screen does.
QStringList parts(const MembershipBillingDialog &d)
{
    // The entries are added in a fixed order, and the expected lists in the table must follow it
    // because the comparison is between whole lists.
    QStringList shown;
    if (d.shows(d.couponPanel()))
        shown << QStringLiteral("coupon");
    // The action button is folded into the panel's own entry, so a row can tell a panel with a
    // button from one without.
    if (d.shows(d.currentPanel()))
        shown << (d.shows(d.currentPanel()->actionButton()) ? QStringLiteral("current+action")
                                                            : QStringLiteral("current"));
    if (d.shows(d.storeNotice()))
        shown << (d.shows(d.storeButton()) ? QStringLiteral("store+play") : QStringLiteral("store"));
    if (d.shows(d.planSelector()))
        shown << QStringLiteral("selector");
    if (d.shows(d.annualNotice()))
        shown << QStringLiteral("annualNotice");
    if (d.shows(d.summary()))
        shown << QStringLiteral("summary");
    if (d.shows(d.switchNotice()))
        shown << QStringLiteral("switchNotice");
    // The number of visible rows is part of the entry: "agreements:5" for a monthly payment,
    // "agreements:6" once annual is being bought.
    if (d.shows(d.agreements()))
        shown << QStringLiteral("agreements:%1").arg(d.agreements()->shownRows());
    // Tested by pointer alone: where there is nothing to pay, payButton() is null, and the tests
    // check for that before using it.
    if (d.payButton())
        shown << QStringLiteral("pay");
    return shown;
}

// "[월간] 연간 ₩60,180 12개월 대비 15% 할인": brackets round the chosen card.
QString selector(const MembershipBillingDialog &d)
{
    // An empty string stands for a hidden selector, which is what the rows without a choice
    // expect.
    if (!d.shows(d.planSelector()))
        return QString();
    const PlanSelector *s = d.planSelector();
    QString text;
    // Where the monthly card is not offered the text starts with the annual one, as in "[연간으로 변경]
    // ₩57,230 저장된 결제수단으로 차액 결제".
    if (s->isMonthlyShown())
        text = (s->isMonthlyChosen() ? QStringLiteral("[월간]") : QStringLiteral("월간")) + QLatin1Char(' ');
    text += s->isAnnualChosen() ? QLatin1Char('[') + s->annualTitle() + QLatin1Char(']') : s->annualTitle();
    return text + QLatin1Char(' ') + s->annualPrice() + QLatin1Char(' ') + s->annualCaption();
}

// One "label=value" string for each summary line, in the order shown, such as "결제 금액=₩5,900". A
// hidden summary gives an empty list.
QStringList summaryLines(const MembershipBillingDialog &d)
{
    QStringList lines;
    if (!d.shows(d.summary()))
        return lines;
    for (const auto &[label, value] : d.summary()->lines())
        lines << label + QLatin1Char('=') + value;
    return lines;
}

} // namespace

// The membership billing dialog over a page, with its calls faked: what it shows for each membership, what its
// pay button sends, and how it behaves while a request runs.
class TestMembershipBillingDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Put in place before the window is built, so whatever asks Clock during the test gets the
        // manual time and remaining days come out the same on every run.
        Clock::setInstance(&m_clock);
        m_window = std::make_unique<BillingTestWindow>();
        m_fake = std::make_unique<FakeBillingServices>();
    }
    void cleanup()
    {
        // The window goes first and takes the dialog with it. Events posted by that teardown are
        // then run while the fake and the manual clock still exist, because they may still reach
        // either. Only after that are those two taken away.
        m_window.reset();
        positive_wait::drainPostedEvents();
        m_fake.reset();
        Clock::setInstance(nullptr);
    }

    // Qt Test runs a slot named X_data once before X to fill its table, then calls init(), X and
    // cleanup() for each row. The _data slots therefore run before init() and cannot count on the
    // manual clock being installed.
    void stateByMembership_data();
    void stateByMembership();
    void agreeAllTicksOnlyTheRowsShown();
    void busyCheckoutCannotBeClosed();
    void checkoutOutcomes_data();
    void checkoutOutcomes();
    void pageGoneWhileCheckoutRunsOpensNoBrowser();
    void planChangeQuoteConfirmResult();
    void planChangeRefusalsKeepTheDialogOpen_data();
    void planChangeRefusalsKeepTheDialogOpen();
    void membershipActionByProviderAndLabel_data();
    void membershipActionByProviderAndLabel();
    void doubleOpenShowsOneDialog();
    void missingStatusesUseTheFallbacks();
    void tabbedAgreementsShowTheRingAndScrollIntoView();

private:
    // Starts the dialog's coroutine and returns the dialog it opened. A QCoro task runs at once up
    // to its first suspension, so the dialog can be looked up straight after the call without
    // turning the event loop. The task is kept in m_task so tests can ask whether the caller's
    // wait has ended.
    MembershipBillingDialog *open(const Statuses &s)
    {
        m_task = std::make_unique<QCoro::Task<>>(
            showDesktopMembershipBillingDialog(m_window->page.get(), s.billing, s.usage, m_fake->services()));
        return MembershipBillingDialog::openIn(m_window->page.get());
    }
    // Opens the dialog and ticks the visible agreements, after which the pay button can send.
    MembershipBillingDialog *openAndAgree(const Statuses &s)
    {
        MembershipBillingDialog *d = open(s);
        // qFail() is called directly because QVERIFY returns without a value on failure, which
        // does not compile in a function that returns a pointer. The failure is recorded but the
        // function still goes on to return the dialog.
        if (!mouse_click::scrollToAndClick(d->agreements()->allRow()))
            QTest::qFail("\"전체 동의\" is covered or off screen", __FILE__, __LINE__);
        return d;
    }
    // Time relative to the manual clock, so now(-15 * kDayMs) is exactly fifteen days before the
    // moment the dialog sees.
    QDateTime now(qint64 offsetMs = 0) const { return QDateTime::fromMSecsSinceEpoch(m_clock.nowMs() + offsetMs); }
    // An active monthly web membership with 15 of its 30 days left.
    Statuses monthlyHalfway() const
    {
        return {usage(QStringLiteral("monthly"), true),
                billing(QStringLiteral("monthly"), QStringLiteral("active"), QStringLiteral("stripe"), now(-15 * kDayMs),
                        now(15 * kDayMs))};
    }
    // The backend's quote for the membership of monthlyHalfway(). The amounts are whole won, also
    // in the fields ending in Cents, and must add up: 60,180 − 2,950 = 57,230. That is the same
    // sum the dialog shows on its button before asking for a quote.
    DesktopPlanChangePreview upgradeQuote() const
    {
        DesktopPlanChangePreview::Fields f;
        f.currentPlan = QStringLiteral("monthly");
        f.newPlan = QStringLiteral("annual");
        f.newPriceKrw = 60'180;
        f.prorationCents = -2'950;
        f.immediateChargeCents = 57'230;
        f.amountDueCents = 57'230;
        return DesktopPlanChangePreview(f);
    }

    // Declared before the other members and so destroyed after them. No test moves it, so it stays
    // at the time a new ManualClock starts with.
    ManualClock m_clock;
    std::unique_ptr<BillingTestWindow> m_window;
    std::unique_ptr<FakeBillingServices> m_fake;
    // Belongs to the latest open() and is replaced by the next one. It becomes ready when the
    // dialog has closed or its page has gone.
    std::unique_ptr<QCoro::Task<>> m_task;
};

// Each row gives the statuses, the clicks to make, and then everything expected on screen and in
// the call log. Plain string literals may stand in the QString columns because Qt Test converts
// them.
void TestMembershipBillingDialog::stateByMembership_data()
{
    QTest::addColumn<Statuses>("statuses");
    QTest::addColumn<QStringList>("steps");      // "annual", "monthly", "agreeAll" before looking
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("sent");       // after pressing the pay button

    const qint64 day = kDayMs;
    // Taken from a fresh ManualClock because init() has not run yet. The dates fit the test only
    // as long as every new ManualClock starts at the same time as m_clock.
    const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(ManualClock().nowMs());
    const auto at = [t0](qint64 ms) { return t0.addMSecs(ms); };
    const QString stripe = QStringLiteral("stripe");
    const QString active = QStringLiteral("active");
    const QString inactive = QStringLiteral("inactive");
    const QStringList agree{QStringLiteral("agreeAll")};
    // Five agreements go with a monthly payment and six with an annual one, which is the only
    // difference between this list and the next.
    const QStringList payParts{QStringLiteral("selector"), QStringLiteral("summary"), QStringLiteral("agreements:5"),
                               QStringLiteral("pay")};
    const QStringList annualPayParts{QStringLiteral("selector"), QStringLiteral("summary"),
                                     QStringLiteral("agreements:6"), QStringLiteral("pay")};
    // The prices used throughout: 5,900 a month, and for a year 12 × 5,900 = 70,800 less 15%,
    // which is 60,180.
    const QStringList monthlySummary{QStringLiteral("상품=Velmora AI 맴버쉽 월간"),
                                     QStringLiteral("서비스 기간=결제일로부터 30일"), QStringLiteral("결제 금액=₩5,900")};
    const QStringList annualSummary{QStringLiteral("상품=Velmora AI 맴버쉽 연간"),
                                    QStringLiteral("서비스 기간=결제일로부터 1년"), QStringLiteral("결제 금액=₩60,180")};
    // A switch keeps the current membership and its action on screen, adds the notice about
    // switching, and needs all six agreements because what is bought is the annual plan.
    const QStringList upgradeParts{QStringLiteral("current+action"), QStringLiteral("selector"),
                                   QStringLiteral("summary"),        QStringLiteral("switchNotice"),
                                   QStringLiteral("agreements:6"),   QStringLiteral("pay")};
    const QStringList nothingToPay{};

    // The pay button is there from the start but asks for the agreements instead of naming a
    // price, and pressing it sends nothing.
    QTest::newRow("no membership: monthly chosen, five rows, nothing ticked yet")
        << Statuses{usage(QStringLiteral("none"), false), billing(QStringLiteral("none"), inactive)} << QStringList()
        << "결제하기" << payParts << "[월간] 연간 ₩60,180 12개월 대비 15% 할인" << monthlySummary << "약관 동의 필요"
        << QStringList();
    QTest::newRow("no membership, five ticked: the monthly checkout")
        << Statuses{usage(QStringLiteral("none"), false), billing(QStringLiteral("none"), inactive)} << agree
        << "결제하기" << payParts << "[월간] 연간 ₩60,180 12개월 대비 15% 할인" << monthlySummary << "₩5,900 결제하기"
        << QStringList{QStringLiteral("checkout monthly")};
    QTest::newRow("annual card chosen: the sixth row and the annual checkout")
        << Statuses{usage(QStringLiteral("none"), false), billing(QStringLiteral("none"), inactive)}
        << QStringList{QStringLiteral("annual"), QStringLiteral("agreeAll")} << "결제하기" << annualPayParts
        << "월간 [연간] ₩60,180 12개월 대비 15% 할인" << annualSummary << "₩60,180 결제하기"
        << QStringList{QStringLiteral("checkout annual")};
    // Agreeing to all on monthly covers only the five rows visible then. The annual card brings up
    // a sixth that nobody has agreed to, so the button falls back to asking for agreement.
    QTest::newRow("all ticked on monthly, then annual: the sixth appears unticked and nothing is sent")
        << Statuses{usage(QStringLiteral("none"), false), billing(QStringLiteral("none"), inactive)}
        << QStringList{QStringLiteral("agreeAll"), QStringLiteral("annual")} << "결제하기" << annualPayParts
        << "월간 [연간] ₩60,180 12개월 대비 15% 할인" << annualSummary << "약관 동의 필요" << QStringList();
    // The same clicks from the other side: the sixth row is ticked while visible and then hidden.
    // Only the five visible rows count towards paying for monthly.
    QTest::newRow("all six ticked on annual, then monthly: the hidden sixth does not block")
        << Statuses{usage(QStringLiteral("none"), false), billing(QStringLiteral("none"), inactive)}
        << QStringList{QStringLiteral("annual"), QStringLiteral("agreeAll"), QStringLiteral("monthly")} << "결제하기"
        << payParts << "[월간] 연간 ₩60,180 12개월 대비 15% 할인" << monthlySummary << "₩5,900 결제하기"
        << QStringList{QStringLiteral("checkout monthly")};
    // The credit is the unused half of the month, 5,900 × 15 / 30 = 2,950, leaving 60,180 − 2,950
    // = 57,230. The button fetches a quote first instead of starting a checkout, since the
    // difference goes to the saved payment method.
    QTest::newRow("active monthly, 15 of 30 days left: the switch for the difference, by quote")
        << Statuses{usage(QStringLiteral("monthly"), true),
                    billing(QStringLiteral("monthly"), active, stripe, at(-15 * day), at(15 * day))}
        << agree << "맴버쉽 관리" << upgradeParts << "[연간으로 변경] ₩57,230 저장된 결제수단으로 차액 결제"
        << QStringList{QStringLiteral("상품=Velmora AI 맴버쉽 연간 전환"),
                       QStringLiteral("서비스 기간=전환 즉시 연간 맴버쉽 적용"), QStringLiteral("월간 잔여 차감=-₩2,950"),
                       QStringLiteral("결제 금액=₩57,230")}
        << "₩57,230 차액 결제" << QStringList{QStringLiteral("preview annual")};
    // The usage status alone is enough to take the switch path. The period ended a day ago, so no
    // days are left to credit and the full 60,180 is due, but the credit line stays on screen.
    QTest::newRow("monthly known only from the usage status, period over: a credit of 0 still shown")
        << Statuses{usage(QStringLiteral("monthly"), true),
                    billing(QStringLiteral("none"), inactive, stripe, at(-31 * day), at(-day))}
        << agree << "맴버쉽 관리" << upgradeParts << "[연간으로 변경] ₩60,180 저장된 결제수단으로 차액 결제"
        << QStringList{QStringLiteral("상품=Velmora AI 맴버쉽 연간 전환"),
                       QStringLiteral("서비스 기간=전환 즉시 연간 맴버쉽 적용"), QStringLiteral("월간 잔여 차감=-₩0"),
                       QStringLiteral("결제 금액=₩60,180")}
        << "₩60,180 차액 결제" << QStringList{QStringLiteral("preview annual")};
    // The membership is shown as current, yet no plan has been paid for, so this is an ordinary
    // annual checkout with no credit, no switch notice and no quote.
    QTest::newRow("unlimited without a plan: annual is the choice, and no action for the payment label")
        << Statuses{usage(QStringLiteral("none"), false, true),
                    billing(QStringLiteral("none"), inactive, stripe, std::nullopt, std::nullopt,
                            QStringLiteral("맴버쉽 결제"))}
        << agree << "맴버쉽 관리"
        << QStringList{QStringLiteral("current"), QStringLiteral("selector"), QStringLiteral("summary"),
                       QStringLiteral("agreements:6"), QStringLiteral("pay")}
        << "[연간으로 변경] ₩60,180 12개월 대비 15% 할인" << annualSummary << "₩60,180 결제하기"
        << QStringList{QStringLiteral("checkout annual")};
    // With no agreements on screen the agreeAll step is skipped, and with no pay button both the
    // label and the calls are expected to be empty.
    QTest::newRow("active annual: the notice and the membership action only")
        << Statuses{usage(QStringLiteral("annual"), true), billing(QStringLiteral("annual"), active)} << agree
        << "맴버쉽 관리" << QStringList{QStringLiteral("current+action"), QStringLiteral("annualNotice")} << QString()
        << QStringList() << QString() << QStringList();
    // The two statuses disagree on purpose. The coupon in the usage status wins, so an active
    // monthly plan in the billing status must not bring up the switch to annual.
    QTest::newRow("coupon, although the billing status says active: the coupon panel alone")
        << Statuses{usage(QStringLiteral("coupon"), true), billing(QStringLiteral("monthly"), active)} << agree
        << "맴버쉽 관리" << QStringList{QStringLiteral("coupon")} << QString() << QStringList() << QString()
        << QStringList();
    // Unlimited like the row without a plan above, but here the plan name marks a reward, so
    // nothing is offered for sale.
    QTest::newRow("unlimited reward: the coupon panel alone")
        << Statuses{usage(QStringLiteral("wadiz_annual"), false, true), billing(QStringLiteral("none"), inactive)}
        << agree << "맴버쉽 관리" << QStringList{QStringLiteral("coupon")} << QString() << QStringList() << QString()
        << QStringList();
    // The same active monthly plan gets the switch when it was bought on the web. Bought in a
    // store, it gets neither selector nor pay button, so it cannot be paid for twice from here.
    QTest::newRow("Google Play monthly: only explained, with the store's page")
        << Statuses{usage(QStringLiteral("monthly"), true),
                    billing(QStringLiteral("monthly"), active, QStringLiteral("google_play"))}
        << agree << "맴버쉽 관리" << QStringList{QStringLiteral("current+action"), QStringLiteral("store+play")}
        << QString() << QStringList() << QString() << QStringList();
    QTest::newRow("Apple annual: only explained, no store button")
        << Statuses{usage(QStringLiteral("annual"), true),
                    billing(QStringLiteral("annual"), active, QStringLiteral("apple"))}
        << agree << "맴버쉽 관리" << QStringList{QStringLiteral("current+action"), QStringLiteral("store")} << QString()
        << QStringList() << QString() << QStringList();
}

// Makes the row's clicks in order, compares the whole screen, and only then presses the pay
// button, so the comparison sees the dialog before any request has changed it.
void TestMembershipBillingDialog::stateByMembership()
{
    QFETCH(Statuses, statuses);
    QFETCH(QStringList, steps);
    MembershipBillingDialog *d = open(statuses);
    QVERIFY(d);
    for (const QString &step : steps) {
        if (step == QLatin1String("agreeAll")) {
            if (d->shows(d->agreements())) // nothing to agree to where nothing is paid for
                QVERIFY(mouse_click::scrollToAndClick(d->agreements()->allRow()));
        } else if (step == QLatin1String("annual")) {
            QVERIFY(mouse_click::scrollToAndClick(d->planSelector()->annualCard()));
        } else if (step == QLatin1String("monthly")) {
            QVERIFY(mouse_click::scrollToAndClick(d->planSelector()->monthlyCard()));
        }
    }
    QTEST(d->titleLabel()->text(), "title");
    QTEST(parts(*d), "parts");
    QTEST(selector(*d), "selector");
    QTEST(summaryLines(*d), "summary");
    // A missing button reads as an empty label, so rows without a payment can use the same column.
    QTEST(d->payButton() ? d->payButton()->label() : QString(), "label");
    if (d->payButton())
        QVERIFY(mouse_click::scrollToAndClick(d->payButton()));
    // mid(0, 1) of an empty log is an empty list, so the same comparison also proves that rows
    // expecting no call made none.
    QFETCH(QStringList, sent);
    // The checkout also asks the browser; only the backend's first call is this row's concern.
    QCOMPARE(m_fake->calls.mid(0, 1), sent);
}

// Follows the all-agree tick through both plans, with the sixth row (index 5) hidden on monthly
// and visible on annual.
void TestMembershipBillingDialog::agreeAllTicksOnlyTheRowsShown()
{
    MembershipBillingDialog *d = open({usage(QStringLiteral("none"), false), std::nullopt});
    AgreementBox *box = d->agreements();
    QVERIFY(mouse_click::scrollToAndClick(box->allRow()));
    QVERIFY(box->isAllTicked());
    QCOMPARE(box->isRowTicked(5), false);  // hidden: not agreed to
    QVERIFY(mouse_click::scrollToAndClick(d->planSelector()->annualCard()));
    // Showing the sixth row is enough to undo "all ticked", although no tick was changed.
    QCOMPARE(box->isAllTicked(), false);
    QVERIFY(mouse_click::scrollToAndClick(box->row(5)));
    QVERIFY(box->isAllTicked());
    // One row cleared by its own tick clears the all-agree tick and the label.
    QVERIFY(mouse_click::scrollToAndClick(box->tick(2)));
    QCOMPARE(box->isRowTicked(2), false);
    QCOMPARE(box->isAllTicked(), false);
    QCOMPARE(d->payButton()->label(), QStringLiteral("약관 동의 필요"));
    QVERIFY(mouse_click::scrollToAndClick(box->allRow()));
    QVERIFY(box->isAllTicked());
    // Clearing "전체 동의" on monthly clears the hidden sixth as well.
    QVERIFY(mouse_click::scrollToAndClick(d->planSelector()->monthlyCard()));
    // Index -1 is the tick of the all-agree row itself. The five visible rows are ticked at this
    // point, so the click clears them instead of ticking them.
    QVERIFY(mouse_click::scrollToAndClick(box->tick(-1)));
    QVERIFY(mouse_click::scrollToAndClick(d->planSelector()->annualCard()));
    // Checked on annual and over all kRows, so a tick left behind on the sixth row while it was
    // hidden would show up here.
    for (int row = 0; row < AgreementBox::kRows; ++row)
        QCOMPARE(box->isRowTicked(row), false);
}

// While the checkout request is held, a second press, a click beside the dialog, the close button
// and Escape must all do nothing. Once the answer arrives, the dialog opens the page and closes by
// itself.
void TestMembershipBillingDialog::busyCheckoutCannotBeClosed()
{
    m_fake->hold = true;
    MembershipBillingDialog *d = openAndAgree({usage(QStringLiteral("none"), false), std::nullopt});
    // Set up before the first press, so a close at any point during the request is counted.
    QSignalSpy gone(d, &MembershipBillingDialog::gone);
    QVERIFY(mouse_click::scrollToAndClick(d->payButton()));
    QVERIFY(d->isBusy());
    QCOMPARE(d->payButton()->label(), QStringLiteral("결제 페이지 여는 중..."));
    QCOMPARE(d->payButton()->hasAction(), false);
    // Pressed again while busy; the call log below must still hold a single checkout.
    QVERIFY(mouse_click::scrollToAndClick(d->payButton()));
    m_window->clickBarrier();
    QVERIFY(mouse_click::click(d->closeButton()));
    QTest::keyClick(d, Qt::Key_Escape);
    QTest::keyClick(d->parentWidget(), Qt::Key_Escape);  // the layer behind it, where Escape ends up otherwise
    QCOMPARE(gone.count(), 0);
    QCOMPARE(m_fake->calls, QStringList{QStringLiteral("checkout monthly")});
    m_fake->gate->release();
    QVERIFY(positive_wait::signalCount(gone));
    QCOMPARE(m_fake->calls.last(), QStringLiteral("open https://checkout.example/c/cs_1"));
}

// Each row sets what the backend answers, whether the browser accepts the page, and whether the
// session step throws.
void TestMembershipBillingDialog::checkoutOutcomes_data()
{
    QTest::addColumn<DesktopCheckoutResult>("answer");
    QTest::addColumn<bool>("browserOpens");
    QTest::addColumn<bool>("sessionFails");
    QTest::addColumn<QString>("message");  // of the error dialog; empty: the dialog closed after the browser opened

    const QString url = QStringLiteral("https://checkout.example/c/cs_2");
    const QString generic = QStringLiteral("잠시 후 다시 시도해주세요. 문제가 계속되면 고객지원에 문의해주세요.");
    QTest::newRow("page opened: the dialog closes")
        << DesktopCheckoutResult{QStringLiteral("checkout"), QString(), true, url} << true << false << QString();
    // A success with no address leaves nothing to open, so it is treated as a failure and the
    // dialog stays.
    QTest::newRow("success without an address shows the answer's message")
        << DesktopCheckoutResult{QStringLiteral("checkout"), QStringLiteral("주소가 없습니다."), true, std::nullopt}
        << true << false << QStringLiteral("주소가 없습니다.");
    QTest::newRow("refusal shows the backend's sentence")
        << DesktopCheckoutResult{QStringLiteral("plan_change"), QStringLiteral("이미 결제 중인 맴버쉽이 있습니다."), false,
                                 std::nullopt}
        << true << false << QStringLiteral("이미 결제 중인 맴버쉽이 있습니다.");
    QTest::newRow("refusal without a message shows the generic sentence")
        << DesktopCheckoutResult{QString(), QString(), false, std::nullopt} << true << false << generic;
    // The backend's answer is good and has no message, so the sentence about the browser has to
    // come from the dialog.
    QTest::newRow("browser refused or policy rejected the page")
        << DesktopCheckoutResult{QStringLiteral("checkout"), QString(), true, url} << false << false
        << QStringLiteral("결제 페이지를 열지 못했습니다. 기본 브라우저를 확인해 주세요.");
    QTest::newRow("session step failed: generic sentence, nothing opened")
        << DesktopCheckoutResult{} << true << true << generic;
}

void TestMembershipBillingDialog::checkoutOutcomes()
{
    QFETCH(DesktopCheckoutResult, answer);
    QFETCH(bool, browserOpens);
    QFETCH(bool, sessionFails);
    QFETCH(QString, message);
    m_fake->checkout = answer;
    m_fake->browserOpens = browserOpens;
    m_fake->throwSession = sessionFails;
    // A guarded pointer, because on success the dialog closes and may be deleted; the pointer then
    // turns null instead of dangling.
    QPointer<MembershipBillingDialog> d = openAndAgree({usage(QStringLiteral("none"), false), std::nullopt});
    QVERIFY(mouse_click::scrollToAndClick(d->agreements()->allRow())); // cleared,
    QVERIFY(mouse_click::scrollToAndClick(d->agreements()->allRow())); // and ticked again: the same five
    QVERIFY(mouse_click::scrollToAndClick(d->payButton()));
    if (message.isEmpty()) {
        // Closed and already deleted both count, as deletion may come before or after the check.
        QVERIFY(positive_wait::until([&]() { return !d || !d->isOpen(); }));
        return;
    }
    QVERIFY(positive_wait::until([&]() { return !m_window->topTitle().isEmpty(); }));
    QCOMPARE(m_window->topTitle(), QStringLiteral("결제를 진행할 수 없습니다"));
    QCOMPARE(m_window->topText(), message);
    QVERIFY(m_window->pressInTop(QStringLiteral("확인")));
    // Left open and usable, with the choice and the ticks as they were.
    QVERIFY(d && d->isOpen());
    QCOMPARE(d->isBusy(), false);
    // The price on the button shows that the ticks survived the error; with any of the five
    // missing it would ask for agreement instead.
    QCOMPARE(d->payButton()->label(), QStringLiteral("₩5,900 결제하기"));
    QVERIFY(d->payButton()->hasAction());
}

// Closing the workspace during a request must end the waiting coroutine, and a late answer must
// not open a browser page for a dialog that is gone.
void TestMembershipBillingDialog::pageGoneWhileCheckoutRunsOpensNoBrowser()
{
    m_fake->hold = true;
    MembershipBillingDialog *d = openAndAgree({usage(QStringLiteral("none"), false), std::nullopt});
    QVERIFY(mouse_click::scrollToAndClick(d->payButton()));
    m_window.reset();  // the workspace closes with the request running
    positive_wait::drainPostedEvents();
    // The task has to finish before the gate is released, which shows that it does not wait for
    // the backend once its page is gone.
    QVERIFY(m_task->isReady());
    m_fake->gate->release();
    // An opened page would have been logged as a second entry beginning with "open".
    QCOMPARE(m_fake->calls, QStringList{QStringLiteral("checkout monthly")});
}

// The whole switch from monthly to annual: quote, confirmation with consent, result, and the
// closing of both dialogs.
void TestMembershipBillingDialog::planChangeQuoteConfirmResult()
{
    m_fake->quote = upgradeQuote();
    m_fake->change = DesktopPlanChangeResult{QString(), true};
    m_fake->hold = true;
    QPointer<MembershipBillingDialog> d = openAndAgree(monthlyHalfway());
    QVERIFY(mouse_click::scrollToAndClick(d->payButton()));
    QCOMPARE(d->payButton()->label(), QStringLiteral("결제 페이지 여는 중..."));
    m_window->clickBarrier();
    QVERIFY(d->isOpen());
    // The quote holds the busy flag: the membership action waits too.
    QCOMPARE(d->currentPanel()->actionButton()->hasAction(), false);
    // Cleared before the release, so only the quote had to wait and the confirm call that follows
    // gets its answer directly.
    m_fake->hold = false;
    m_fake->gate->release();

    QVERIFY(positive_wait::until([&]() { return m_window->top<PlanChangeConfirmDialog>() != nullptr; }));
    PlanChangeConfirmDialog *confirm = m_window->top<PlanChangeConfirmDialog>();
    QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("연간 맴버쉽으로 변경"));
    // The wait for the user's decision is not a running request, so the busy state ends once the
    // quote has arrived.
    QCOMPARE(d->isBusy(), false);
    m_window->clickBarrier();  // not closed by a click beside it
    QCOMPARE(m_window->top<PlanChangeConfirmDialog>(), confirm);
    // The confirm button has no action until the consent is ticked.
    QCOMPARE(confirm->confirmButton()->hasAction(), false);
    QVERIFY(mouse_click::click(confirm->consentTick()));
    QVERIFY(mouse_click::click(confirm->confirmButton()));

    QVERIFY(positive_wait::until([&]() { return m_window->topTitle() == QStringLiteral("플랜 변경 완료"); }));
    // The credit from the quote, -2950, goes back with the confirmation, so the change is made on
    // the figures the user agreed to.
    QCOMPARE(m_fake->calls,
             (QStringList{QStringLiteral("preview annual"), QStringLiteral("confirm -2950 annual")}));
    QCOMPARE(m_window->topText(), QStringLiteral("플랜이 변경되었습니다."));
    // The billing dialog stays underneath until the result has been acknowledged, and only then
    // closes and lets its task finish.
    QVERIFY(d->isOpen());
    QVERIFY(m_window->pressInTop(QStringLiteral("확인")));
    QVERIFY(positive_wait::until([&]() { return !d || !d->isOpen(); }));
    QVERIFY(positive_wait::until([&]() { return m_task->isReady(); }));
}

void TestMembershipBillingDialog::planChangeRefusalsKeepTheDialogOpen_data()
{
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<bool>("consents");
    QTest::addColumn<DesktopPlanChangeResult>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("message");  // empty: no error dialog

    // No confirmation appears without a quote, so the consent and answer columns have no effect in
    // this row.
    QTest::newRow("no quote")
        << false << true << DesktopPlanChangeResult{} << QStringList{QStringLiteral("preview annual")}
        << QStringLiteral("플랜 변경 정보를 불러오지 못했습니다.");
    QTest::newRow("cancelled at the confirmation sends nothing more")
        << true << false << DesktopPlanChangeResult{} << QStringList{QStringLiteral("preview annual")} << QString();
    QTest::newRow("declined card shows the backend's sentence")
        << true << true << DesktopPlanChangeResult{QStringLiteral("카드가 거절되었습니다."), false}
        << QStringList{QStringLiteral("preview annual"), QStringLiteral("confirm -2950 annual")}
        << QStringLiteral("카드가 거절되었습니다.");
    QTest::newRow("refusal without a message: the generic sentence")
        << true << true << DesktopPlanChangeResult{QString(), false}
        << QStringList{QStringLiteral("preview annual"), QStringLiteral("confirm -2950 annual")}
        << QStringLiteral("잠시 후 다시 시도해주세요. 문제가 계속되면 고객지원에 문의해주세요.");
}

// Whichever way the switch fails or is called off, the billing dialog must be on top again and
// ready for another try.
void TestMembershipBillingDialog::planChangeRefusalsKeepTheDialogOpen()
{
    QFETCH(bool, quoted);
    QFETCH(bool, consents);
    QFETCH(DesktopPlanChangeResult, answer);
    QFETCH(QString, message);
    // Leaving the quote unset is how the fake stands for a quote that could not be loaded.
    if (quoted)
        m_fake->quote = upgradeQuote();
    m_fake->change = answer;
    QPointer<MembershipBillingDialog> d = openAndAgree(monthlyHalfway());
    QVERIFY(mouse_click::scrollToAndClick(d->payButton()));
    if (quoted) {
        QVERIFY(positive_wait::until([&]() { return m_window->top<PlanChangeConfirmDialog>() != nullptr; }));
        PlanChangeConfirmDialog *confirm = m_window->top<PlanChangeConfirmDialog>();
        if (consents) {
            QVERIFY(mouse_click::click(confirm->consentTick()));
            QVERIFY(mouse_click::click(confirm->confirmButton()));
        } else {
            QVERIFY(mouse_click::click(confirm->cancelButton()));
        }
    }
    if (!message.isEmpty()) {
        QVERIFY(positive_wait::until([&]() { return !m_window->topTitle().isEmpty(); }));
        QCOMPARE(m_window->topTitle(), QStringLiteral("결제를 진행할 수 없습니다"));
        QCOMPARE(m_window->topText(), message);
        QVERIFY(m_window->pressInTop(QStringLiteral("확인")));
    }
    // Waits until the confirmation or error dialog has really gone, so the checks below look at
    // the billing dialog in its settled state.
    QVERIFY(positive_wait::until([&]() { return m_window->overlay->topDialog() == d.data(); }));
    QTEST(m_fake->calls, "calls");
    QVERIFY(d->isOpen());
    QCOMPARE(d->payButton()->label(), QStringLiteral("₩57,230 차액 결제"));
}

// The provider decides first and the label second: only a web membership reaches the resume or
// cancel call, while store memberships are sent to their store or only told about it.
void TestMembershipBillingDialog::membershipActionByProviderAndLabel_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("question");  // the first dialog's title
    QTest::addColumn<QString>("yes");       // the button pressed there
    QTest::addColumn<QColor>("yesFill");    // its colour as drawn; not looked at when invalid
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("result");    // title of the result dialog; empty: none
    QTest::addColumn<bool>("closes");

    // A default QColor is invalid, which tells the test to skip the colour check for that row.
    const QColor none;
    QTest::newRow("resume label resumes") << "stripe"
                                          << "맴버쉽 재갱신" << true << "맴버쉽 재갱신"
                                          << "맴버쉽 재갱신" << theme::color(theme::Color::Primary)
                                          << QStringList{QStringLiteral("resume")} << "처리 완료" << true;
    // Opaque red with the components 210, 68 and 68. The refund goes through the same "cancel"
    // call as an ordinary cancellation.
    QTest::newRow("refund label runs cancel-or-refund, confirmed in the billing red")
        << "stripe"
        << "취소 및 환불" << true << "취소 및 환불"
        << "취소 및 환불" << QColor::fromRgba(0xFFD24444u) << QStringList{QStringLiteral("cancel")} << "처리 완료"
        << true;
    QTest::newRow("any other label cancels; a failure keeps the dialog open")
        << "stripe"
        << "맴버쉽 해제" << false << "맴버쉽 해제"
        << "맴버쉽 해제" << none << QStringList{QStringLiteral("cancel")} << "처리 실패" << false;
    QTest::newRow("no at the confirmation calls nothing") << "stripe"
                                                          << "맴버쉽 해제" << true << "맴버쉽 해제"
                                                          << "닫기" << none << QStringList() << QString() << false;
    // The refund label would run the cancel call for a web membership; here it only leads to the
    // store's page.
    QTest::newRow("Google Play never reaches the cancel call, whatever the label")
        << "google_play"
        << "취소 및 환불" << true << "Google Play 맴버쉽"
        << "Play Store 열기" << none << QStringList{QStringLiteral("store")} << QString() << false;
    QTest::newRow("Apple only sees where to manage it") << "apple"
                                                        << "맴버쉽 해제" << true << "App Store 맴버쉽"
                                                        << "닫기" << none << QStringList() << QString() << false;
}

void TestMembershipBillingDialog::membershipActionByProviderAndLabel()
{
    QFETCH(QString, provider);
    QFETCH(QString, label);
    QFETCH(bool, succeeds);
    QFETCH(QString, result);
    // The message is left empty, so the result dialog has to supply its own sentence for success
    // or failure.
    m_fake->action = DesktopMembershipActionResult{QStringLiteral("x"), QString(), succeeds};
    // Held so that the progress dialog stays up long enough to be checked. Rows that make no
    // request never touch the gate.
    m_fake->hold = true;
    QPointer<MembershipBillingDialog> d =
        open({usage(QStringLiteral("annual"), true),
              billing(QStringLiteral("annual"), QStringLiteral("active"), provider, std::nullopt, std::nullopt, label)});
    QCOMPARE(d->currentPanel()->actionButton()->label(), label);
    QVERIFY(mouse_click::scrollToAndClick(d->currentPanel()->actionButton()));
    QTEST(m_window->topTitle(), "question");
    QFETCH(QString, yes);
    QFETCH(QColor, yesFill);
    if (yesFill.isValid()) {
        QWidget *button = m_window->buttonInTop(yes);
        QVERIFY(button);
        // Beside the label, inside the corners: the button's own fill.
        QCOMPARE(button->grab().toImage().pixelColor(theme::space::S, button->height() / 2), yesFill);
    }
    QVERIFY(m_window->pressInTop(yes));
    // An empty result means the button pressed starts no request, so there is neither a spinner
    // nor an answer to wait for.
    if (!result.isEmpty()) {
        // The spinner stands over the dialog until the answer comes; a click beside it does nothing.
        QVERIFY(positive_wait::until([&]() { return BillingMessages::isProgress(m_window->overlay->topDialog()); }));
        m_window->clickBarrier();
        QVERIFY(BillingMessages::isProgress(m_window->overlay->topDialog()));
        m_fake->gate->release();
        QVERIFY(positive_wait::until([&]() { return m_window->topTitle() == result; }));
        QCOMPARE(m_window->topText(), succeeds ? QStringLiteral("처리되었습니다.") : QStringLiteral("잠시 후 다시 시도해주세요."));
        QVERIFY(m_window->pressInTop(QStringLiteral("확인")));
    }
    // Lets anything still queued run first, so a call made late would be in the log when it is
    // compared.
    positive_wait::drainPostedEvents();
    QTEST(m_fake->calls, "calls");
    QFETCH(bool, closes);
    // For a row that closes, this waits until the dialog is closed or deleted. For one that stays
    // open it is true at once, and the next line still fails if the dialog has gone.
    QVERIFY(positive_wait::until([&]() { return !d || d->isOpen() != closes; }));
    QCOMPARE(!d || !d->isOpen(), closes);
}

// A second request for the same page joins the dialog already open, even with other statuses, and
// both callers are released when that one closes.
void TestMembershipBillingDialog::doubleOpenShowsOneDialog()
{
    const Statuses s{usage(QStringLiteral("none"), false), std::nullopt};
    MembershipBillingDialog *first = open(s);
    // Kept in a local variable because open() has stored the first task in m_task, and both are
    // needed at the end.
    auto second = std::make_unique<QCoro::Task<>>(
        showDesktopMembershipBillingDialog(m_window->page.get(), std::nullopt, std::nullopt, m_fake->services()));
    QCOMPARE(m_window->overlay->openDialogs(), 1);
    QCOMPARE(MembershipBillingDialog::openIn(m_window->page.get()), first);
    QCOMPARE(second->isReady(), false);
    QVERIFY(mouse_click::click(first->closeButton()));
    QVERIFY(positive_wait::until([&]() { return m_task->isReady() && second->isReady(); }));
    QCOMPARE(m_window->overlay->openDialogs(), 0);
}

// With neither status known the dialog behaves as for someone without a membership: the payment
// title, and monthly chosen.
void TestMembershipBillingDialog::missingStatusesUseTheFallbacks()
{
    MembershipBillingDialog *d = open({std::nullopt, std::nullopt});
    QCOMPARE(d->isActive(), false);
    QCOMPARE(d->titleLabel()->text(), QStringLiteral("결제하기"));
    QVERIFY(d->planSelector()->isMonthlyChosen());
    // A click beside an idle dialog closes it.
    m_window->clickBarrier();
    QVERIFY(positive_wait::until([&]() { return m_task->isReady(); }));
}

// Walks to an agreement with the Tab key and checks that the focus can be seen: the row is
// scrolled fully into view, a ring is drawn round it, and Space acts on that same row.
void TestMembershipBillingDialog::tabbedAgreementsShowTheRingAndScrollIntoView()
{
    // A window too short for the dialog: the agreements lie below the fold until the keyboard reaches them.
    m_window->page->resize(1200, 520);
    // Key presses and focus need an active window, so the test stops here if the platform does not
    // grant it.
    m_window->page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window->page.get()));
    MembershipBillingDialog *d = open({usage(QStringLiteral("none"), false), std::nullopt});
    auto *scroll = d->findChild<QScrollArea *>();
    // Makes sure there is something to scroll; in a window tall enough for everything, the
    // visibility check below would prove nothing.
    QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
    AgreementBox *box = d->agreements();
    QWidget *terms = box->row(2); // "[필수] 이용약관 및 환불정책 동의"
    using keyboard_walk::ringPixels;
    // Counted before focus as a baseline, since the row may already contain pixels of the ring's
    // colour.
    const int unfocused = ringPixels(terms);
    QVERIFY(keyboard_walk::tabTo(box->tick(2), 30));
    // The focus sits on the small tick, but the whole row is measured, in viewport coordinates, so
    // a row that is half cut off fails.
    const QRect shown(terms->mapTo(scroll->viewport(), QPoint(0, 0)), terms->size());
    QVERIFY2(scroll->viewport()->rect().contains(shown), "the focused agreement is off screen");
    // A ring round the row adds at least one full edge, so the growth must exceed the row's width;
    // a few stray pixels are not enough.
    QVERIFY(ringPixels(terms) > unfocused + terms->width());
    // Space ticks the row the user can see.
    keyboard_walk::press(Qt::Key_Space);
    QVERIFY(box->isRowTicked(2));
    // The neighbour stays clear, which shows that Space reached the focused row and no other.
    QVERIFY(!box->isRowTicked(1));
}

// Supplies main() with an application object and runs every test slot. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMembershipBillingDialog)
#include "TestMembershipBillingDialog.moc"
