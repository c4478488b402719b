#pragma once

#include <QWidget>

class BillingNoticeBox;
class DesktopAiUsageStatus;
class QLabel;

// A coupon or reward membership in the billing dialog: its period and why nothing can be paid until it ends. It
// offers no action.
class CouponMembershipPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CouponMembershipPanel(QWidget *parent = nullptr);

    void setUsage(const DesktopAiUsageStatus &usage);

    [[nodiscard]] QString periodLine() const;
    [[nodiscard]] QString notice() const;

private:
    QLabel *m_period;
    BillingNoticeBox *m_notice;
};
