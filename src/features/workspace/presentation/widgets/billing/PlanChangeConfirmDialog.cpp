/*
 * Turns the quote of a plan change into a card that asks for consent and yields a bool. The static
 * functions derive the texts from the preview, and the constructor lays them out once, keeping the
 * row and box strings in m_rows and m_boxLines as they are shown. ask() hands the card to the
 * owner's OverlayHost and suspends until an answer arrives. Cancel finishes with false, while the
 * confirm button can finish with true only as long as setConsent() has given it an action.
 */
#include "features/workspace/presentation/widgets/billing/PlanChangeConfirmDialog.h"

#include "features/workspace/presentation/widgets/billing/BillingFigures.h"
#include "widgets/Card.h"
#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "features/workspace/presentation/widgets/billing/BillingTick.h"
#include "theme/BillingStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThemedLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

namespace bs = theme::billing;

// Any plan other than the annual one reads as monthly, an empty or unknown name included.
QString planWord(const QString &plan)
{
    return plan == BillingFigures::annualPlan() ? billing_texts::annual() : billing_texts::monthly();
}

} // namespace

QString PlanChangeConfirmDialog::title(const DesktopPlanChangePreview &preview)
{
    // From the plan switched to: a switch to annual must never read as one to monthly.
    return preview.newPlan() == BillingFigures::annualPlan() ? billing_texts::confirmToAnnual()
                                                             : billing_texts::confirmToMonthly();
}

// A due amount of zero or below counts as no charge, so a negative figure never reaches the user.
// The value goes to formatKrw() unscaled, just as newPriceKrw() does elsewhere.
QString PlanChangeConfirmDialog::headline(const DesktopPlanChangePreview &preview)
{
    const qint64 due = preview.amountDueCents();
    if (due <= 0)
        return billing_texts::noExtraCharge();
    return billing_texts::chargeToday() + BillingFigures::formatKrw(due);
}

// Explains how the due amount comes about. The first matching case wins: credit covers everything,
// credit covers a part, then the proration of an upgrade.
std::optional<QString> PlanChangeConfirmDialog::detail(const DesktopPlanChangePreview &preview)
{
    const qint64 charge = preview.immediateChargeCents();
    const qint64 due = preview.amountDueCents();
    if (due <= 0)
        return QStringLiteral("잔여 크레딧으로 차액 %1 전액이 자동 차감됩니다.").arg(BillingFigures::formatKrw(charge));
    // The credit used is the gap between the two figures: a charge of 50000 with 30000 due names
    // 20000 as deducted.
    if (due < charge)
        return QStringLiteral("차액 %1 중 잔여 크레딧 %2 자동 차감.")
            .arg(BillingFigures::formatKrw(charge), BillingFigures::formatKrw(charge - due));
    // Reached only when no credit reduced the charge. The proration is negative here and its sign
    // is flipped for display: a new price of 100000 with a proration of -8000 and 92000 due reads
    // as 100000 − 8000 = 92000. The result is the quoted due amount, not one calculated here.
    if (preview.isUpgrade() && preview.prorationCents() < 0)
        return QStringLiteral("새 연간 정가 %1 − 월간 잔여 가치 %2 = %3.")
            .arg(BillingFigures::formatKrw(preview.newPriceKrw()),
                 BillingFigures::formatKrw(-preview.prorationCents()), BillingFigures::formatKrw(due));
    // With nothing to explain, the constructor leaves this line out of the box.
    return std::nullopt;
}

// The last digits decide: without them the generic saved method is named, even if a brand is
// known. With digits but no brand, the general word for a card stands in; "visa" and "1234" give
// "VISA **** 1234".
QString PlanChangeConfirmDialog::paymentMethod(const DesktopPlanChangePreview &preview)
{
    const QString last4 = preview.cardLast4().value_or(QString());
    if (last4.isEmpty())
        return billing_texts::savedMethod();
    const QString brand = preview.cardBrand().value_or(QString());
    return (brand.isEmpty() ? billing_texts::card() : brand.toUpper()) + QStringLiteral(" **** ") + last4;
}

QString PlanChangeConfirmDialog::nextBillingDate(const DesktopPlanChangePreview &preview)
{
    if (!preview.nextBillingAt())
        return billing_texts::checking();
    // Month and day are padded to two digits, so month 3 and day 7 read 03 and 07. The date is
    // used as the preview gives it, with no time zone conversion here.
    const QDate day = preview.nextBillingAt()->date();
    return QStringLiteral("%1.%2.%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// The preview is read only during construction, so a new quote needs a new dialog.
PlanChangeConfirmDialog::PlanChangeConfirmDialog(const DesktopPlanChangePreview &preview, QWidget *parent)
    : Card(theme::style::DialogCard, parent), m_title(new ThemedLabel(title(preview), theme::text::TitleMedium, this)),
      m_consent(new BillingTick(false, this)),
      m_confirm(new DesktopButton(theme::style::DialogButton, billing_texts::confirmChange(), {}, this)),
      m_cancel(new DesktopButton(theme::style::DialogTextButton, billing_texts::cancel(),
                                 [this]() { OverlayHost::finish(this, false); }, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::space::Xl, theme::space::Xl, theme::space::Xl, theme::space::L);
    layout->setSpacing(theme::space::M);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);

    // The price unit follows the plan switched to, since the price in that row is the new one.
    const bool toAnnual = preview.newPlan() == BillingFigures::annualPlan();
    m_rows = {{billing_texts::currentPlan(), planWord(preview.currentPlan())},
              {billing_texts::newPlan(), planWord(preview.newPlan())},
              {billing_texts::newPrice(), BillingFigures::formatKrw(preview.newPriceKrw()) + QStringLiteral(" / ") +
                                              (toAnnual ? billing_texts::perYear() : billing_texts::perMonth())}};
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(theme::space::S);
    for (int i = 0; i < m_rows.size(); ++i) {
        grid->addWidget(new ThemedLabel(m_rows[i].first, theme::text::ConfirmRowLabel, this), i, 0);
        auto *value = new ThemedLabel(m_rows[i].second, theme::text::ConfirmRowValue, this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, i, 1);
    }
    layout->addLayout(grid);

    auto *box = new Card(theme::style::ChargeCard, this);  // the light box of what is charged today
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(bs::ConfirmBoxPadding, bs::ConfirmBoxPadding, bs::ConfirmBoxPadding,
                                  bs::ConfirmBoxPadding);
    boxLayout->setSpacing(theme::space::Xs);
    // The headline must stay first, because the loop below gives index 0 the headline style. The
    // box has five lines with a detail and four without.
    m_boxLines << headline(preview);
    if (const auto more = detail(preview))
        m_boxLines << *more;
    m_boxLines << billing_texts::paymentMethod() + paymentMethod(preview)
               << billing_texts::nextBilling() + nextBillingDate(preview) << billing_texts::confirmNote();
    for (int i = 0; i < m_boxLines.size(); ++i) {
        auto *line = new ThemedLabel(m_boxLines[i], i == 0 ? theme::text::ConfirmHeadline : theme::text::ConfirmDetail,
                                     box);
        line->setWordWrap(true);
        boxLayout->addWidget(line);
    }
    layout->addWidget(box);

    auto *consentRow = new QHBoxLayout;
    consentRow->setSpacing(bs::TickGap);
    // Aligned to the top so that the tick stays beside the first line when the consent text wraps.
    consentRow->addWidget(m_consent, 0, Qt::AlignTop);
    auto *consentText = new ThemedLabel(billing_texts::consent(), theme::text::ConfirmDetail, this);
    consentText->setWordWrap(true);
    consentRow->addWidget(consentText, 1);
    layout->addLayout(consentRow);
    // clicked is not emitted by setChecked(), so the call inside setConsent() does not come back
    // here.
    connect(m_consent, &QAbstractButton::clicked, this, [this](bool checked) { setConsent(checked); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->setSpacing(theme::space::S);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addSpacing(theme::space::S);
    layout->addLayout(buttons);
    // Starts without consent through the same path as a click, so the tick and the confirm action
    // agree from the beginning.
    setConsent(false);
}

// Changes the tick and the confirm action together. Without consent the button holds an empty
// action, so nothing on it can finish the dialog with true.
void PlanChangeConfirmDialog::setConsent(bool given)
{
    m_consent->setChecked(given);
    m_confirm->setAction(given ? DesktopButtonBase::Action([this]() { OverlayHost::finish(this, true); })
                               : DesktopButtonBase::Action());
}

QSize PlanChangeConfirmDialog::sizeHint() const
{
    return {bs::ConfirmWidth, heightForWidth(bs::ConfirmWidth)};
}

// The wrapping labels make the height depend on the width. The fallback is needed because a layout
// without that dependency returns -1 from heightForWidth().
int PlanChangeConfirmDialog::heightForWidth(int width) const
{
    return layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
}

// The preview is taken by value, so the coroutine holds its own copy and does not depend on the
// caller's object across the suspension.
QCoro::Task<bool> PlanChangeConfirmDialog::ask(QWidget *owner, DesktopPlanChangePreview preview)
{
    OverlayHost *host = OverlayHost::of(owner);
    // Without a host nothing is shown and the result equals a refusal, so the caller cannot tell
    // the two apart.
    if (!host)
        co_return false;
    OverlayHost::Options options;
    options.closeOnBarrier = false;
    auto *dialog = new PlanChangeConfirmDialog(preview);
    auto asked = host->ask<bool>(dialog, owner, options);
    const std::optional<bool> answer = co_await asked;
    // An empty answer means the dialog ended without a choice; it counts as a refusal, so a plan
    // change needs an explicit true.
    co_return answer.value_or(false);
}
