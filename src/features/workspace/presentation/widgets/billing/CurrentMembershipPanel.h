#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class DesktopAiUsageStatus;
class DesktopButton;
class DesktopMembershipBillingStatus;
class QLabel;

// The running membership in the billing dialog: its plan, its last day of use, whether a refund is still possible,
// and the danger button with the backend's action label.
class CurrentMembershipPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CurrentMembershipPanel(QWidget *parent = nullptr);

    /// An empty action label shows no button.
    void setValues(const DesktopAiUsageStatus &usage, const DesktopMembershipBillingStatus &billing,
                   const QString &actionLabel, std::function<void()> action);

    [[nodiscard]] QString planLine() const;
    [[nodiscard]] QString periodLine() const;
    [[nodiscard]] QString refundLine() const;
    [[nodiscard]] DesktopButton *actionButton() const { return m_action; }

    /// "… 이용 중": the usage status's plan label, or for the trial label the billing plan's word.
    [[nodiscard]] static QString planLineFor(const DesktopAiUsageStatus &usage,
                                             const DesktopMembershipBillingStatus &billing);
    /// The last day of use and "까지 사용할 수 있습니다.", or the sentence asking for a check without a date.
    [[nodiscard]] static QString periodLineFor(const std::optional<QDateTime> &end);

private:
    QLabel *m_plan;
    QLabel *m_period;
    QLabel *m_refund;
    DesktopButton *m_action;
};
