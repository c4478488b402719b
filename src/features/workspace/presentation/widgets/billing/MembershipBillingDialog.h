#pragma once

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/billing/AgreementBox.h"
#include "features/workspace/presentation/widgets/billing/BillingServices.h"
#include "widgets/OverlayCard.h"

#include <QCoroTask>

#include <optional>

class BillingNoticeBox;
class CouponMembershipPanel;
class CurrentMembershipPanel;
class DesktopButton;
class PaymentSummary;
class PlanSelector;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// Where the user buys the membership (a web checkout in the browser), switches a running monthly membership to
// annual after a quote, and reaches the action on the running one. Memberships of the app stores are only
// explained here, and a coupon or reward membership shows its period and nothing to pay.
//
// The inputs are held for the dialog's life; it never reads them again. While a checkout or a plan change runs,
// neither its close button, Escape nor a click beside it closes it, so the outcome is always shown.
class MembershipBillingDialog : public OverlayCard
{
    Q_OBJECT
public:
    MembershipBillingDialog(const std::optional<DesktopMembershipBillingStatus> &billing,
                            const std::optional<DesktopAiUsageStatus> &usage, BillingServices services,
                            QWidget *parent = nullptr);
    ~MembershipBillingDialog() override;

    /// The billing dialog open in the window of widget, or null.
    [[nodiscard]] static MembershipBillingDialog *openIn(QWidget *widget);

    // What the inputs and the state say.
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] bool isCurrentMonthly() const;
    [[nodiscard]] bool isCurrentAnnual() const;
    [[nodiscard]] bool isCouponMembership() const;
    /// A running membership bought in an app store: managed there only.
    [[nodiscard]] bool isStoreMembership() const;
    [[nodiscard]] bool isAnnualUpgrade() const;
    /// The monthly card is the chosen plan; never while it is not offered.
    [[nodiscard]] bool isMonthlyChosen() const;
    [[nodiscard]] bool needsUpgradeAgreement() const;
    [[nodiscard]] bool allChecked() const;
    [[nodiscard]] qint64 monthlyCredit() const;
    [[nodiscard]] qint64 amount() const;
    [[nodiscard]] QString productTitle() const;
    [[nodiscard]] QString planToPay() const;
    [[nodiscard]] bool isBusy() const { return m_busy; }

    // What is on screen.
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }
    [[nodiscard]] CouponMembershipPanel *couponPanel() const { return m_coupon; }
    [[nodiscard]] CurrentMembershipPanel *currentPanel() const { return m_current; }
    [[nodiscard]] BillingNoticeBox *storeNotice() const { return m_storeNotice; }
    [[nodiscard]] QAbstractButton *storeButton() const { return m_storeButton; }
    [[nodiscard]] PlanSelector *planSelector() const { return m_selector; }
    [[nodiscard]] BillingNoticeBox *annualNotice() const { return m_annualNotice; }
    [[nodiscard]] PaymentSummary *summary() const { return m_summary; }
    [[nodiscard]] BillingNoticeBox *switchNotice() const { return m_switchNotice; }
    [[nodiscard]] AgreementBox *agreements() const { return m_agreements; }
    [[nodiscard]] QLabel *noteLabel() const { return m_note; }
    /// The pay button as shown (highlighted once every shown agreement is ticked).
    [[nodiscard]] DesktopButton *payButton() const;
    /// Whether the widget is shown inside the dialog (its own flag and its ancestors').
    [[nodiscard]] bool shows(const QWidget *widget) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

Q_SIGNALS:
    /// The dialog closed, whichever way.
    void gone();

protected:
    void dialogClosed() override { Q_EMIT gone(); }
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void setBusy(bool busy);
    void setAll(bool value);
    void closeUnlessBusy();
    void startCheckout();
    QCoro::Task<> runCheckout(QString plan);
    QCoro::Task<> runPlanChange(QString plan);
    void membershipAction();
    QCoro::Task<> runMembershipAction(QString label);

    DesktopMembershipBillingStatus m_billing;
    DesktopAiUsageStatus m_usage;
    BillingServices m_services;
    bool m_monthlySelected = true;
    bool m_busy = false;
    AgreementBox::Ticks m_ticks{};
    bool m_layerWatched = false;  // the barrier's clicks come to eventFilter

    QLabel *m_title = nullptr;
    QAbstractButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    CouponMembershipPanel *m_coupon = nullptr;
    CurrentMembershipPanel *m_current = nullptr;
    BillingNoticeBox *m_storeNotice = nullptr;
    QAbstractButton *m_storeButton = nullptr;
    PlanSelector *m_selector = nullptr;
    BillingNoticeBox *m_annualNotice = nullptr;
    PaymentSummary *m_summary = nullptr;
    BillingNoticeBox *m_switchNotice = nullptr;
    AgreementBox *m_agreements = nullptr;
    QLabel *m_note = nullptr;
    DesktopButton *m_payReady = nullptr;
    DesktopButton *m_payWaiting = nullptr;
};

/// Opens the billing dialog over opener's window, with the fallback statuses for missing ones, and completes once
/// it is gone, however it closed. While one is open in that window, a second call opens none and completes when
/// that one closes.
[[nodiscard]] QCoro::Task<> showDesktopMembershipBillingDialog(
    QWidget *opener, std::optional<DesktopMembershipBillingStatus> billing, std::optional<DesktopAiUsageStatus> usage,
    BillingServices services = BillingServices::standard());
