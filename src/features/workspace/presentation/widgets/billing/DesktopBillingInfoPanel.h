#pragma once

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/presentation/widgets/billing/BillingServices.h"

#include <QWidget>

#include <functional>
#include <optional>

class DesktopButton;
class LineIcon;
class QLabel;

// The settings' "구독 및 결제" content: paid, on the free benefit, or past it, at a glance, with the next step:
// opening the billing dialog, or the running membership's action (cancel, refund or resume), which it carries out
// itself. Coupon and reward memberships get a notice and no action. The settings hand it new statuses in place.
class DesktopBillingInfoPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopBillingInfoPanel(std::function<void()> openBilling,
                                     BillingServices services = BillingServices::standard(), QWidget *parent = nullptr);
    ~DesktopBillingInfoPanel() override;

    /// Missing statuses are replaced by the fallbacks of the billing dialog.
    void setStatuses(const std::optional<DesktopAiUsageStatus> &usage,
                     const std::optional<DesktopMembershipBillingStatus> &billing);

    [[nodiscard]] bool isPaid() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString text() const;
    /// "유료" or "체험".
    [[nodiscard]] QString tag() const;
    /// The coupon or reward notice, empty when none is shown.
    [[nodiscard]] QString notice() const;
    /// The buttons as shown: "연간으로 변경" or "맴버쉽 결제", and the danger button with the action label; null
    /// when not shown.
    [[nodiscard]] DesktopButton *billingButton() const;
    [[nodiscard]] DesktopButton *actionButton() const;
    [[nodiscard]] bool isRefundRuleShown() const;

    /// The word before " 맴버쉽" in a paid title.
    [[nodiscard]] static QString planWord(const DesktopAiUsageStatus &usage, const DesktopMembershipBillingStatus &billing);

private:
    void runAction();

    std::function<void()> m_openBilling;
    BillingServices m_services;
    DesktopAiUsageStatus m_usage;
    DesktopMembershipBillingStatus m_billing;
    QLabel *m_title;
    QLabel *m_tag;
    QLabel *m_text;
    QWidget *m_noticeBox;
    QLabel *m_notice;
    LineIcon *m_noticeIcon;
    QLabel *m_noticeLine;
    DesktopButton *m_change;
    DesktopButton *m_action;
    DesktopButton *m_pay;
    QLabel *m_refundRule;
};
