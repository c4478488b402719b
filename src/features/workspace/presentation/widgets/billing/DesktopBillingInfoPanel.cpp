#include "features/workspace/presentation/widgets/billing/DesktopBillingInfoPanel.h"

#include "features/workspace/presentation/widgets/billing/BillingFigures.h"
#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "features/workspace/presentation/widgets/billing/MembershipActionFlow.h"
#include "theme/BillingStyle.h"
#include "widgets/Card.h"
#include "widgets/DesktopButton.h"
#include "widgets/LineIcon.h"
#include "widgets/Retirement.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

namespace bs = theme::billing;

// The round "유료" (green) or "체험" (purple) tag beside the title.
class PriceTag : public QLabel
{
public:
    explicit PriceTag(QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(theme::text::BillingTag.font());
        setContentsMargins(bs::TagPaddingH, bs::TagPaddingV, bs::TagPaddingH, bs::TagPaddingV);
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setPaid(bool paid)
    {
        m_paid = paid;
        setText(paid ? billing_texts::paidPlanLabel() : billing_texts::trialLabel());
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText,
                         theme::color(paid ? theme::Color::PaidTagText : theme::Color::TrialTagText));
        setPalette(palette);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // ( TagPaddingH label TagPaddingH ) a pill in the tag's pale colour; the label in its strong one
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(m_paid ? theme::Color::PaidTagBg : theme::Color::TrialTagBg));
        p.drawRoundedRect(QRectF(rect()), bs::TagRadius, bs::TagRadius);
        p.end();
        QLabel::paintEvent(event);
    }

private:
    bool m_paid = false;
};

} // namespace

DesktopBillingInfoPanel::DesktopBillingInfoPanel(std::function<void()> openBilling, BillingServices services,
                                                 QWidget *parent)
    : QWidget(parent), m_openBilling(std::move(openBilling)), m_services(std::move(services)),
      m_usage(DesktopAiUsageStatus::fallback()), m_billing(DesktopMembershipBillingStatus::fallback()),
      m_title(new ThemedLabel(QString(), theme::text::BillingInfoTitle, this)), m_tag(new PriceTag(this)),
      m_text(new ThemedLabel(QString(), theme::text::BillingInfoBody, this)),
      m_noticeBox(new Card(theme::style::CouponNoticeCard, this)),
      m_notice(new ThemedLabel(QString(), theme::text::BillingInfoBody, m_noticeBox)),
      m_noticeIcon(
          new LineIcon(Icons::Icon::Phone, theme::billing::NoteIcon, theme::text::SmallHint.color, m_noticeBox)),
      m_noticeLine(new ThemedLabel(QString(), theme::text::SmallHint, m_noticeBox)),
      m_change(new DesktopButton(
          theme::style::PrimaryBillingButton, billing_texts::annualSwitch(), [this]() { m_openBilling(); }, this)),
      m_action(new DesktopButton(
          theme::style::DangerBillingButton, QString(), [this]() { runAction(); }, this)),
      m_pay(new DesktopButton(
          theme::style::PrimaryBillingButton, billing_texts::payMembership(), [this]() { m_openBilling(); }, this)),
      m_refundRule(new ThemedLabel(billing_texts::refundRule(), theme::text::SmallHint, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bs::InfoGap);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(theme::space::S);
    heading->addWidget(m_title);
    heading->addWidget(m_tag);
    heading->addStretch(1);
    column->addLayout(heading);
    m_text->setWordWrap(true);
    column->addWidget(m_text);

    auto *notice = new QVBoxLayout(m_noticeBox);
    notice->setContentsMargins(bs::BoxPadding, bs::BoxPadding, bs::BoxPadding, bs::BoxPadding);
    notice->setSpacing(theme::space::S);
    m_notice->setWordWrap(true);
    m_noticeLine->setWordWrap(true);
    notice->addWidget(m_notice);
    auto *iconLine = new QHBoxLayout;
    iconLine->setSpacing(theme::space::S);
    iconLine->addWidget(m_noticeIcon, 0, Qt::AlignTop);
    iconLine->addWidget(m_noticeLine, 1);
    notice->addLayout(iconLine);
    column->addWidget(m_noticeBox);

    // The buttons as wide as their labels; the refund rule takes the rest of the row.
    for (QWidget *button : std::initializer_list<QWidget *>{m_change, m_action, m_pay})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(bs::InfoButtonGap);
    buttons->addWidget(m_change);
    buttons->addWidget(m_action);
    buttons->addWidget(m_pay);
    buttons->addWidget(m_refundRule, 1);
    buttons->addStretch(0);
    column->addLayout(buttons);
    setStatuses(std::nullopt, std::nullopt);
}

DesktopBillingInfoPanel::~DesktopBillingInfoPanel() = default;

bool DesktopBillingInfoPanel::isPaid() const
{
    return m_usage.isMember() || m_billing.isActive();
}

QString DesktopBillingInfoPanel::planWord(const DesktopAiUsageStatus &usage,
                                          const DesktopMembershipBillingStatus &billing)
{
    if (usage.membershipPlan() == BillingFigures::couponPlan())
        return billing_texts::couponLabel();
    if (usage.membershipPlan() == BillingFigures::rewardPlan())
        return billing_texts::rewardLabel();
    if (billing.isAnnual())
        return billing_texts::annual();
    if (billing.isMonthly())
        return billing_texts::monthly();
    if (usage.planLabel() == billing_texts::paidPlanLabel())
        return billing_texts::membershipWord();
    return usage.planLabel();
}

void DesktopBillingInfoPanel::setStatuses(const std::optional<DesktopAiUsageStatus> &usage,
                                          const std::optional<DesktopMembershipBillingStatus> &billing)
{
    m_usage = usage.value_or(DesktopAiUsageStatus::fallback());
    m_billing = billing.value_or(DesktopMembershipBillingStatus::fallback());
    const bool paid = isPaid();
    static_cast<PriceTag *>(m_tag)->setPaid(paid);
    if (paid) {
        const QString word = planWord(m_usage, m_billing);
        // A plan without a word of its own is just "맴버쉽", never "맴버쉽 맴버쉽".
        m_title->setText(word == billing_texts::membershipWord() ? word : word + billing_texts::membershipSuffix());
        const auto &end =
            m_billing.currentPeriodEndsAt() ? m_billing.currentPeriodEndsAt() : m_usage.membershipEndsAt();
        const std::optional<QString> until = BillingFigures::formatUntilDate(end);
        m_text->setText(billing_texts::paidText() +
                        (until ? *until + billing_texts::usableUntil() : billing_texts::infoPeriodUnknown()));
    } else if (m_usage.freeBenefitActive()) {
        m_title->setText(billing_texts::trialPlan());
        m_text->setText(billing_texts::freeText(m_usage.freeRemainingMinutes(), m_usage.freeNoteRemainingCount()));
    } else {
        m_title->setText(billing_texts::freeEnded());
        m_text->setText(billing_texts::endedText());
    }

    const QString &plan = m_usage.membershipPlan();
    const bool couponLike = paid && (plan == BillingFigures::couponPlan() || plan == BillingFigures::rewardPlan());
    m_noticeBox->setVisible(couponLike);
    if (couponLike) {
        const bool reward = plan == BillingFigures::rewardPlan();
        m_notice->setText(reward ? billing_texts::rewardNotice() : billing_texts::couponNotice());
        m_noticeIcon->setIcon(reward ? Icons::Icon::Gift : Icons::Icon::Phone);
        m_noticeLine->setText(reward ? billing_texts::rewardAutomatic() : billing_texts::couponMobile());
    }
    const bool active = paid && !couponLike;
    m_change->setVisible(active);
    // The fallback status (nothing read) carries the payment label "맴버쉽 결제": no cancellation hides behind it.
    m_action->setVisible(active && m_billing.actionLabel() != billing_texts::payMembership());
    m_action->setLabel(m_billing.actionLabel());
    m_pay->setVisible(!paid);
    m_refundRule->setVisible(!paid);
}

QString DesktopBillingInfoPanel::title() const
{
    return m_title->text();
}

QString DesktopBillingInfoPanel::text() const
{
    return m_text->text();
}

QString DesktopBillingInfoPanel::tag() const
{
    return m_tag->text();
}

QString DesktopBillingInfoPanel::notice() const
{
    return m_noticeBox->isHidden() ? QString() : m_notice->text() + QLatin1Char('\n') + m_noticeLine->text();
}

DesktopButton *DesktopBillingInfoPanel::billingButton() const
{
    if (!m_change->isHidden())
        return m_change;
    return m_pay->isHidden() ? nullptr : m_pay;
}

DesktopButton *DesktopBillingInfoPanel::actionButton() const
{
    return m_action->isHidden() ? nullptr : m_action;
}

bool DesktopBillingInfoPanel::isRefundRuleShown() const
{
    return !m_refundRule->isHidden();
}

void DesktopBillingInfoPanel::runAction()
{
    const retirement::Live<DesktopBillingInfoPanel> self = this;
    // For every provider, and nothing closes afterwards: the settings show the new state once it is read.
    (void)MembershipActionFlow::run(this, m_billing.actionLabel(), m_services, [self]() { return bool(self); });
}
