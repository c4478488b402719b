/*
 * Checks what the settings' billing panel shows for an account and how its membership action runs,
 * with a fake in place of the backend. The table test sets a pair of statuses and compares title,
 * tag, text, notice and buttons. The other tests click the action, answer the confirmation on the
 * overlay and look at the recorded calls and the dialogs left open. The fake's services point back
 * to the fake, so it has to outlive the panel that holds them.
 */
#include "features/workspace/presentation/widgets/billing/DesktopBillingInfoPanel.h"

#include "BillingTestWindow.h"
#include "FakeBillingServices.h"
#include "PositiveWait.h"
#include "features/workspace/presentation/widgets/billing/BillingMessages.h"
#include "widgets/DesktopButton.h"

#include <QTest>
#include <QTimeZone>

using namespace billing_test;

namespace {

// Either status may be empty, which stands for a read that gave no answer.
struct PanelInput
{
    std::optional<DesktopAiUsageStatus> usage;
    std::optional<DesktopMembershipBillingStatus> billing;
};

// Builds a usage status with the free benefit active and the given amounts left. The used amounts
// are derived from the default totals, so used and remaining add up to the total.
DesktopAiUsageStatus freeBenefit(qint64 secondsLeft, qint64 notesLeft)
{
    DesktopAiUsageStatus::Fields f;
    f.freeUsedSeconds = f.freeTotalSeconds - secondsLeft;
    f.freeRemainingSeconds = secondsLeft;
    f.freeNoteUsedCount = f.freeNoteTotalCount - notesLeft;
    f.freeNoteRemainingCount = notesLeft;
    f.freeBenefitActive = true;
    return DesktopAiUsageStatus(f);
}

} // namespace

// Lets PanelInput be a column type. It has to stand at global scope, outside the unnamed
// namespace, and after the full definition of the type.
Q_DECLARE_METATYPE(PanelInput)

// The settings' billing panel: what it says for each state of the account, and its membership action.
class TestDesktopBillingInfoPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<BillingTestWindow>();
        m_fake = std::make_unique<FakeBillingServices>();
        m_opened = 0;
        // The page owns the panel, so m_panel is a plain pointer that must not be used once the
        // window is gone.
        m_panel = new DesktopBillingInfoPanel([this]() { ++m_opened; }, m_fake->services(), m_window->page.get());
        m_panel->resize(600, 200);
        m_panel->show();
    }
    void cleanup()
    {
        // This deletes the page and the panel with it. The fake goes last, since pending events
        // may still reach services that call into it.
        m_window.reset();
        positive_wait::drainPostedEvents();
        m_fake.reset();
    }

    void stateByAccount_data()
    {
        QTest::addColumn<PanelInput>("input");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("buttons");  // shown, left to right

        // Midnight on 1 March belongs to the next period, so the texts below name 2027.02.28 as
        // the last day.
        const QDateTime end(QDate(2027, 3, 1), QTime(0, 0), QTimeZone::systemTimeZone());
        const QString paid = QStringLiteral("모바일과 데스크톱에서 AI 작업과 AI 노트를 시간 제한 없이 이용 중입니다. ");
        const QString active = QStringLiteral("active");
        // The second label is the one billing() fills in when a row gives none.
        const QStringList changeAndCancel{QStringLiteral("연간으로 변경"), QStringLiteral("맴버쉽 해제")};

        QTest::newRow("nothing read: free benefit over, pay offered")
            << PanelInput{} << "무료 혜택 종료" << "체험"
            << "AI 무료 시간과 노트는 처음 한 번만 제공됩니다. 맴버쉽으로 전환하면 제한 없이 계속 이용할 수 있습니다."
            << QString() << QStringList{QStringLiteral("맴버쉽 결제")};
        // 61 seconds are 2 minutes when rounded up; rounding down or to the nearest minute would
        // say 1.
        QTest::newRow("free benefit: minutes rounded up, notes left")
            << PanelInput{freeBenefit(61, 2), std::nullopt} << "체험 플랜" << "체험"
            << "무료 AI 사용 시간 2분, AI 노트 생성 2회가 남아 있습니다." << QString()
            << QStringList{QStringLiteral("맴버쉽 결제")};
        // The usage status has no end date here, so the date in the text can only come from the
        // billing status.
        QTest::newRow("monthly from the billing plan, its period end")
            << PanelInput{usage(QStringLiteral("monthly"), true),
                          billing(QStringLiteral("monthly"), active, QStringLiteral("stripe"), std::nullopt, end)}
            << "월간 맴버쉽" << "유료" << paid + "2027.02.28까지 사용할 수 있습니다." << QString() << changeAndCancel;
        // Now only the usage status has an end date. The action button carries the label from the
        // billing status, here the one for cancel and refund.
        QTest::newRow("annual keeps both actions; the usage end stands in for a missing period end")
            << PanelInput{usage(QStringLiteral("annual"), true, false, end),
                          billing(QStringLiteral("annual"), active, QStringLiteral("stripe"), std::nullopt, std::nullopt,
                                  QStringLiteral("취소 및 환불"))}
            << "연간 맴버쉽" << "유료" << paid + "2027.02.28까지 사용할 수 있습니다." << QString()
            << QStringList{QStringLiteral("연간으로 변경"), QStringLiteral("취소 및 환불")};
        QTest::newRow("a plan without a word of its own reads 맴버쉽, not 맴버쉽 맴버쉽")
            << PanelInput{usage(QStringLiteral("lifetime"), true), billing(QStringLiteral("none"), active)}
            << "맴버쉽" << "유료" << paid + "기간 정보 확인이 필요합니다." << QString() << changeAndCancel;
        // Usage reports no active membership, so the paid tag rests on the billing status "active"
        // alone.
        QTest::newRow("active only by the billing status: the trial label names the plan")
            << PanelInput{usage(QStringLiteral("none"), false), billing(QStringLiteral("other"), active)}
            << "체험 맴버쉽" << "유료" << paid + "기간 정보 확인이 필요합니다." << QString() << changeAndCancel;
        // The action's label comes with the billing status. Without that status the panel shows no
        // action button, although the account is paid.
        QTest::newRow("paid but billing not read: no cancel under the payment label")
            << PanelInput{usage(QStringLiteral("monthly"), true), std::nullopt} << "월간 맴버쉽" << "유료"
            << paid + "기간 정보 확인이 필요합니다." << QString() << QStringList{QStringLiteral("연간으로 변경")};
        // The coupon in the usage status wins over an active monthly billing status: neither the
        // change to annual nor the cancel is offered.
        QTest::newRow("coupon: its notice, no action")
            << PanelInput{usage(QStringLiteral("coupon"), true), billing(QStringLiteral("monthly"), active)}
            << "쿠폰 맴버쉽" << "유료" << paid + "기간 정보 확인이 필요합니다."
            << "쿠폰 멤버십은 취소·환불이 불가하며, 만료일까지 이용됩니다.\n유료 멤버십 결제는 쿠폰 기간 종료 후 가능합니다.\n"
               "새 쿠폰 등록은 모바일 앱에서 할 수 있습니다."
            << QStringList();
        // The active flag is false here, so the unlimited flag is what makes this account a paid
        // one.
        QTest::newRow("reward: the reward notice, no action")
            << PanelInput{usage(QStringLiteral("wadiz_annual"), false, true), std::nullopt} << "와디즈 맴버쉽" << "유료"
            << paid + "기간 정보 확인이 필요합니다."
            << "와디즈 리워드 멤버십은 취소·환불이 불가하며, 만료일까지 이용됩니다.\n유료 멤버십 결제는 리워드 기간 종료 후 "
               "가능합니다.\n와디즈 리워드는 오르베트 등록 시 자동으로 적용됩니다."
            << QStringList();
    }
    void stateByAccount()
    {
        QFETCH(PanelInput, input);
        QFETCH(QStringList, buttons);
        m_panel->setStatuses(input.usage, input.billing);
        QTEST(m_panel->title(), "title");
        QTEST(m_panel->tag(), "tag");
        QTEST(m_panel->text(), "text");
        QTEST(m_panel->notice(), "notice");
        QStringList shown;
        // Both accessors give null for a button that is not shown. The billing button is added
        // first, as in the expected lists.
        if (m_panel->billingButton())
            shown << m_panel->billingButton()->label();
        if (m_panel->actionButton())
            shown << m_panel->actionButton()->label();
        QCOMPARE(shown, buttons);
        // The refund rule belongs to the offer to pay: it is expected only where the pay button
        // stands alone.
        QCOMPARE(m_panel->isRefundRuleShown(), buttons == QStringList{QStringLiteral("맴버쉽 결제")});
        if (m_panel->billingButton()) {
            // Whether it is labelled as payment or as the change to annual, the button must call
            // the open callback exactly once.
            QVERIFY(mouse_click::click(m_panel->billingButton()));
            QCOMPARE(m_opened, 1);
        }
    }

    // Every provider gets the web action here, and nothing is closed after it.
    void actionRunsForEveryProvider_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("call");
        // The label decides which call is made: this one resumes, the two labels below both lead
        // to the cancel call.
        QTest::newRow("web resume") << "stripe" << "맴버쉽 재갱신" << "resume";
        QTest::newRow("Google Play refund") << "google_play" << "취소 및 환불" << "cancel";
        QTest::newRow("Apple cancel") << "apple" << "맴버쉽 해제" << "cancel";
    }
    void actionRunsForEveryProvider()
    {
        QFETCH(QString, provider);
        QFETCH(QString, label);
        m_panel->setStatuses(usage(QStringLiteral("monthly"), true),
                             billing(QStringLiteral("monthly"), QStringLiteral("active"), provider, std::nullopt,
                                     std::nullopt, label));
        QVERIFY(mouse_click::click(m_panel->actionButton()));
        // The confirmation takes its title and its button from the action's label, and it must be
        // up as soon as the click returns.
        QCOMPARE(m_window->topTitle(), label);
        QVERIFY(m_window->pressInTop(label));
        QVERIFY(positive_wait::until([&]() { return m_window->topTitle() == QStringLiteral("처리 완료"); }));
        QFETCH(QString, call);
        // The whole list is compared, so a second call, or a detour to the store's subscription
        // page for a store provider, would fail here.
        QCOMPARE(m_fake->calls, QStringList{call});
        QVERIFY(m_window->pressInTop(QStringLiteral("확인")));
        QVERIFY(positive_wait::until([&]() { return m_window->overlay->openDialogs() == 0; }));
        QVERIFY(m_panel->isVisible());
    }

    void progressClosesWhenTheActionThrows()
    {
        // With both flags set the fake first waits at the gate and throws only after the release.
        // That leaves time to see the progress message before the failure.
        m_fake->hold = true;
        m_fake->throwSession = true;
        m_panel->setStatuses(usage(QStringLiteral("monthly"), true),
                             billing(QStringLiteral("monthly"), QStringLiteral("active")));
        QVERIFY(mouse_click::click(m_panel->actionButton()));
        QVERIFY(m_window->pressInTop(QStringLiteral("맴버쉽 해제")));
        QVERIFY(positive_wait::until([&]() { return BillingMessages::isProgress(m_window->overlay->topDialog()); }));
        m_fake->gate->release();
        // The exception must end in a message for the user and not escape from the action.
        QVERIFY(positive_wait::until([&]() { return m_window->topTitle() == QStringLiteral("처리 실패"); }));
        QCOMPARE(m_window->topText(), QStringLiteral("잠시 후 다시 시도해주세요."));
        // One open dialog means that the progress message has gone and only the failure is left.
        QCOMPARE(m_window->overlay->openDialogs(), 1);
    }

    void progressClosesWhenThePanelGoes()
    {
        // The call stays open at the gate, so the panel can be deleted in the middle of it.
        m_fake->hold = true;
        m_panel->setStatuses(usage(QStringLiteral("monthly"), true),
                             billing(QStringLiteral("monthly"), QStringLiteral("active")));
        QVERIFY(mouse_click::click(m_panel->actionButton()));
        QVERIFY(m_window->pressInTop(QStringLiteral("맴버쉽 해제")));
        QVERIFY(positive_wait::until([&]() { return BillingMessages::isProgress(m_window->overlay->topDialog()); }));
        // Deleting the panel also removes it from the page's children, so cleanup does not delete
        // it again. Nothing below may touch m_panel.
        delete m_panel;
        positive_wait::drainPostedEvents();
        QCOMPARE(m_window->overlay->openDialogs(), 0);
        // The fake is still alive and can finish its call, although the panel that asked is gone.
        m_fake->gate->release();
        positive_wait::drainPostedEvents();
        // The late answer shows nothing.
        QCOMPARE(m_window->overlay->openDialogs(), 0);
        // The cancel was sent once, before the panel went; its end neither repeats the call nor
        // adds another.
        QCOMPARE(m_fake->calls, QStringList{QStringLiteral("cancel")});
    }

private:
    std::unique_ptr<BillingTestWindow> m_window;
    std::unique_ptr<FakeBillingServices> m_fake;
    DesktopBillingInfoPanel *m_panel = nullptr;
    // Counts the runs of the open callback given to the panel; init sets it back to zero for each
    // row.
    int m_opened = 0;
};

QTEST_MAIN(TestDesktopBillingInfoPanel)
#include "TestDesktopBillingInfoPanel.moc"
