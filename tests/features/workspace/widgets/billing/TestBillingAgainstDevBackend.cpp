/*
 * Drives the billing dialog and the settings' billing panel by mouse clicks against a running
 * development backend; two of the three tests then read the membership back to see what was
 * stored. The backend is started once for the class, and each test row gets reset data and a new
 * clock, client, sign-in and window. A test sets its scenario first, because the statuses that the
 * dialog or panel is built from are read after it. Client and clock are installed as raw pointers
 * in shared places, so cleanup takes them out before destroying them.
 */
#include "features/workspace/presentation/widgets/billing/MembershipBillingDialog.h"

#include "BillingTestWindow.h"
#include "DevBackendLauncher.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "features/workspace/presentation/widgets/billing/AgreementBox.h"
#include "features/workspace/presentation/widgets/billing/BillingMessages.h"
#include "features/workspace/presentation/widgets/billing/CurrentMembershipPanel.h"
#include "features/workspace/presentation/widgets/billing/DesktopBillingInfoPanel.h"
#include "features/workspace/presentation/widgets/billing/BillingTick.h"
#include "features/workspace/presentation/widgets/billing/PlanChangeConfirmDialog.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"
#include "services/cloud/DesktopCloudRecordingService.h"
#include "widgets/DesktopButton.h"

#include <QTest>

using json::Json;

namespace {
// The sign-in in init and the scenario call must name the same account, or a scenario would change
// a membership that the tests never read.
const QString kDemoEmail = QStringLiteral("demo@velmora.example");
} // namespace

// The billing dialog and the settings' billing panel with the standard calls, against the devbackend's billing
// scenarios: the switch to annual declined and accepted, and the cancel, refund and resume of a membership.
class TestBillingAgainstDevBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_emulator = std::make_unique<DevBackendLauncher>();
        // The start error is printed with the failure. When initTestCase fails, Qt Test runs none
        // of the test functions, so they need no check of their own.
        QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
    }
    void init()
    {
        // Undoes what the row before did, such as a refund that ended the membership, so the rows
        // do not depend on their order.
        QVERIFY(m_emulator->reset());
        // Real time as the start keeps the tokens valid.
        m_clock = std::make_unique<ManualClock>(QDateTime::currentMSecsSinceEpoch());
        Clock::setInstance(m_clock.get());
        m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
        DesktopAuthService::setClientForTesting(m_client.get());
        const auto out = runTask(m_client->signInWithPassword(kDemoEmail, QStringLiteral("velmora1234")));
        QVERIFY(out.value && out.value->session);
        m_window = std::make_unique<BillingTestWindow>();
    }
    void cleanup()
    {
        // The window goes first, while client and clock still exist, because dialogs left open may
        // still use them. Draining the posted events then lets pending deletions run before the
        // rest is taken down.
        m_window.reset();
        positive_wait::drainPostedEvents();
        DesktopAuthService::setClientForTesting(nullptr);
        m_client.reset();
        Clock::setInstance(nullptr);
        m_clock.reset();
    }

    void switchToAnnual_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("resultTitle");
        QTest::addColumn<QString>("resultText");
        QTest::addColumn<bool>("annualAfter");
        QTest::newRow("declined card: monthly stays, the dialog stays open")
            << "monthly_card_declined" << "결제를 진행할 수 없습니다"
            << "카드 결제가 거절되었습니다. 월간 맴버쉽은 그대로 유지됩니다." << false;
        QTest::newRow("accepted: annual, the dialog closes after the result")
            << "monthly_refundable" << "플랜 변경 완료" << "연간 맴버쉽으로 변경되었습니다." << true;
    }
    void switchToAnnual()
    {
        // The column resultText is not fetched, because QTEST below reads the expected value from
        // the column itself.
        QFETCH(QString, scenario);
        QFETCH(QString, resultTitle);
        QFETCH(bool, annualAfter);
        setScenario(scenario);
        // The pointer turns null when the dialog is deleted, so the closing check further down can
        // still look at it.
        QPointer<MembershipBillingDialog> d = openDialog();
        QVERIFY(d && d->isAnnualUpgrade());
        QVERIFY(mouse_click::scrollToAndClick(d->agreements()->allRow()));
        QVERIFY(d->payButton()->label().endsWith(QStringLiteral(" 차액 결제")));
        QVERIFY(mouse_click::scrollToAndClick(d->payButton()));

        QVERIFY(positive_wait::until([&]() { return m_window->top<PlanChangeConfirmDialog>() != nullptr; }));
        PlanChangeConfirmDialog *confirm = m_window->top<PlanChangeConfirmDialog>();
        QCOMPARE(confirm->titleLabel()->text(), QStringLiteral("연간 맴버쉽으로 변경"));
        // Only the words before the amount are compared; the test does not fix the sum that the
        // backend quotes.
        QVERIFY(confirm->boxLines().first().startsWith(QStringLiteral("오늘 카드 청구 ")));
        QVERIFY(mouse_click::click(confirm->consentTick()));
        QVERIFY(mouse_click::click(confirm->confirmButton()));

        QVERIFY(positive_wait::until([&]() { return m_window->topTitle() == resultTitle; }));
        QTEST(m_window->topText(), "resultText");
        QVERIFY(m_window->pressInTop(QStringLiteral("확인")));
        // One wait serves both rows. With annualAfter true it lasts until the dialog is deleted or
        // no longer open; with false it is met as soon as the dialog is found open.
        QVERIFY(positive_wait::until([&]() { return (!d || !d->isOpen()) == annualAfter; }));
        const auto billing = runTask(DesktopCloudRecordingService().fetchMembershipBillingStatus());
        QCOMPARE(billing.value->isAnnual(), annualAfter);
        // Both flags are checked, so a plan that is neither monthly nor annual fails as well.
        QCOMPARE(billing.value->isMonthly(), !annualAfter);
    }

    void membershipActions_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("fromSettings");  // the settings' panel, else the billing dialog
        QTest::addColumn<QString>("resultTitle");
        QTest::addColumn<QString>("activeAfter");      // "yes", "no"
        QTest::addColumn<QString>("cancelledAfter");   // cancel at period end: "yes", "no"
        // A refund ends the membership at once, so nothing is left to cancel at the period's end
        // and both flags read "no".
        QTest::newRow("unused monthly: the refund ends it")
            << "monthly_refundable" << false << "처리 완료" << "no" << "no";
        // Here the paid period runs on: the membership stays active and only carries the mark that
        // it will end.
        QTest::newRow("used annual: cancelled at the period's end")
            << "annual" << false << "처리 완료" << "yes" << "yes";
        // Resuming takes that mark away and leaves the membership active.
        QTest::newRow("cancelled annual resumed from the settings")
            << "annual_cancelled" << true << "처리 완료" << "yes" << "no";
    }
    void membershipActions()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, fromSettings);
        QFETCH(QString, resultTitle);
        setScenario(scenario);
        QPointer<MembershipBillingDialog> d;
        std::unique_ptr<DesktopBillingInfoPanel> panel;
        DesktopButton *action = nullptr;
        if (fromSettings) {
            // The open callback is empty because this test presses only the action button. The
            // panel is deleted when the function ends, before cleanup deletes the page that is its
            // parent, so it is not deleted twice.
            panel = std::make_unique<DesktopBillingInfoPanel>([]() {}, BillingServices::standard(),
                                                              m_window->page.get());
            const auto statuses = readStatuses();
            panel->setStatuses(statuses.first, statuses.second);
            panel->show();
            action = panel->actionButton();
        } else {
            d = openDialog();
            QVERIFY(d);
            action = d->currentPanel()->actionButton();
        }
        QVERIFY(action);
        // The backend names the action; the confirmation is titled and answered with that name.
        const QString label = action->label();
        QVERIFY(mouse_click::click(action));
        // There is no wait here: the confirmation must already be on top when the click returns.
        QCOMPARE(m_window->topTitle(), label);
        QVERIFY(m_window->pressInTop(label));
        QVERIFY(positive_wait::until([&]() { return m_window->topTitle() == resultTitle; }));
        QVERIFY(m_window->pressInTop(QStringLiteral("확인")));
        // Only the billing dialog closes itself after the action; the settings' panel has nothing
        // to close.
        if (!fromSettings)
            QVERIFY(positive_wait::until([&]() { return !d || !d->isOpen(); }));
        // A new read from the backend, so the flags compared are the stored ones and not those the
        // dialog or panel was built with.
        const auto billing = runTask(DesktopCloudRecordingService().fetchMembershipBillingStatus());
        QTEST(QString::fromLatin1(billing.value->isActive() ? "yes" : "no"), "activeAfter");
        QTEST(QString::fromLatin1(billing.value->cancelAtPeriodEnd() ? "yes" : "no"), "cancelledAfter");
    }

    void resumeRefusedIsShown()
    {
        // The panel still shows "맴버쉽 재갱신" from an older read; the backend has nothing to resume.
        setScenario(QStringLiteral("annual"));
        DesktopBillingInfoPanel panel([]() {}, BillingServices::standard(), m_window->page.get());
        const auto statuses = readStatuses();
        DesktopMembershipBillingStatus::Fields stale;
        stale.plan = QStringLiteral("annual");
        stale.status = QStringLiteral("active");
        stale.actionLabel = QStringLiteral("맴버쉽 재갱신");
        // Usage is the backend's own answer; only the billing status is replaced by the stale one.
        panel.setStatuses(statuses.first, DesktopMembershipBillingStatus(stale));
        panel.show();
        QVERIFY(mouse_click::click(panel.actionButton()));
        QVERIFY(m_window->pressInTop(QStringLiteral("맴버쉽 재갱신")));
        QVERIFY(positive_wait::until([&]() { return m_window->topTitle() == QStringLiteral("처리 실패"); }));
        QCOMPARE(m_window->topText(), QStringLiteral("재갱신할 맴버쉽이 없습니다."));
        // The title alone could not tell that the progress message is no longer on top.
        QVERIFY(!BillingMessages::isProgress(m_window->overlay->topDialog()));
    }

private:
    void setScenario(const QString &scenario)
    {
        // An answer without "ok" counts as false. A failed QVERIFY marks the test as failed but
        // returns only from this helper.
        QVERIFY(m_emulator->controlJson(QStringLiteral("/billing-scenario"),
                                        Json{{"email", kDemoEmail.toStdString()}, {"scenario", scenario.toStdString()}})
                    .value("ok", false));
    }
    // Usage is first in the pair and billing second. One failed read empties both, so a caller
    // gets two statuses or none.
    std::pair<std::optional<DesktopAiUsageStatus>, std::optional<DesktopMembershipBillingStatus>> readStatuses()
    {
        const auto usage = runTask(DesktopCloudRecordingService().fetchAiUsageStatus());
        const auto billing = runTask(DesktopCloudRecordingService().fetchMembershipBillingStatus());
        if (!usage.value || !billing.value)
            return {};
        return {*usage.value, *billing.value};
    }
    MembershipBillingDialog *openDialog()
    {
        const auto statuses = readStatuses();
        // The coroutine outlives this call, so its task is kept in a member until the next
        // openDialog replaces it. The function takes billing before usage, the reverse of the
        // pair's order.
        m_task = std::make_unique<QCoro::Task<>>(
            showDesktopMembershipBillingDialog(m_window->page.get(), statuses.second, statuses.first));
        // The dialog is looked up without a wait, so the coroutine must have opened it before it
        // first suspends.
        return MembershipBillingDialog::openIn(m_window->page.get());
    }

    // Members are destroyed in reverse order, so the backend, declared first, outlasts the client
    // and the window.
    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<BillingTestWindow> m_window;
    std::unique_ptr<QCoro::Task<>> m_task;
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestBillingAgainstDevBackend)
#include "TestBillingAgainstDevBackend.moc"
