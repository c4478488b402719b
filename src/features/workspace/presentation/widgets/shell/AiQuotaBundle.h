#pragma once

#include <QWidget>

#include <optional>

class DesktopAiUsageStatus;
class DesktopMembershipBillingStatus;
class FreeBenefitEndedNotice;
class UsageDetailText;
class UsageMetric;

// The AI allowance: the time and note metrics with the membership line under them, or, once the free benefit is
// used up without a membership, only the free-benefit-ended notice. Both ways lead to the billing dialog
// (billingChosen()).
class AiQuotaBundle : public QWidget
{
    Q_OBJECT
public:
    explicit AiQuotaBundle(QWidget *parent = nullptr);

    void setValues(const DesktopAiUsageStatus &usage, const std::optional<DesktopMembershipBillingStatus> &billing);

    [[nodiscard]] UsageMetric *timeMetric() const { return m_time; }
    [[nodiscard]] UsageMetric *noteMetric() const { return m_notes; }
    [[nodiscard]] UsageDetailText *membershipLine() const { return m_line; }
    [[nodiscard]] FreeBenefitEndedNotice *notice() const { return m_notice; }
    /// Whether the notice stands in place of the metrics.
    [[nodiscard]] bool showsNotice() const { return m_showsNotice; }

signals:
    void billingChosen();

private:
    UsageMetric *m_time;
    UsageMetric *m_notes;
    UsageDetailText *m_line;
    FreeBenefitEndedNotice *m_notice;
    QWidget *m_metrics;
    bool m_showsNotice = false;
};
