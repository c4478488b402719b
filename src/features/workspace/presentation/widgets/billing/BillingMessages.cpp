/*
 * Builds the cards of the billing flows and shows them through the OverlayHost found from the
 * owner widget. The result and confirmation dialogs are coroutines that wait for the card's
 * answer, while the progress card is opened and closed by two separate calls, with the returned
 * pointer as the handle between them. Without a host nothing is shown: results complete at once, a
 * confirmation counts as "no" and openProgress returns null.
 */
#include "features/workspace/presentation/widgets/billing/BillingMessages.h"

#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "theme/BillingStyle.h"
#include "widgets/Card.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/ProgressRing.h"

#include <QPointer>
#include <QVBoxLayout>

// Every call is made into a local before it is awaited: GCC 12 destroys the temporaries of an awaited
// full-expression (a lambda turned into a function, a text) a second time.

namespace {

namespace bs = theme::billing;

// A white card with the spinner alone: the answer of a membership action is on its way.
class ProgressCard : public Card
{
public:
    explicit ProgressCard(QWidget *parent = nullptr) : Card(theme::style::ProgressCard, parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(bs::ProgressPadding, bs::ProgressPadding, bs::ProgressPadding, bs::ProgressPadding);
        layout->addWidget(new ProgressRing(bs::ProgressRing, theme::Color::Primary, this), 0, Qt::AlignCenter);
    }
    // Ring plus padding on both sides, the same figures as the layout's margins; change them
    // together or the ring no longer fits its card.
    QSize sizeHint() const override
    {
        return {bs::ProgressRing + 2 * bs::ProgressPadding, bs::ProgressRing + 2 * bs::ProgressPadding};
    }
};

} // namespace

// The texts are taken by value because a coroutine may still be suspended after the caller's
// strings are gone; by value they live in its frame.
QCoro::Task<> BillingMessages::showResult(QWidget *owner, QString title, QString message)
{
    OverlayHost *host = OverlayHost::of(owner);
    if (!host)
        co_return;
    auto *card = new DialogCard(title, message);
    card->addButton(billing_texts::confirm(), DialogCard::ButtonKind::Filled, true);
    (void)co_await host->ask<bool>(card, owner);
}

QCoro::Task<> BillingMessages::showCheckoutError(QWidget *owner, QString message)
{
    const QString text = message.isEmpty() ? billing_texts::checkoutErrorGeneric() : message;
    auto shown = showResult(owner, billing_texts::checkoutErrorTitle(), text);
    co_await shown;
}

QCoro::Task<bool> BillingMessages::confirm(QWidget *owner, QString title, QString text, QString yes, bool danger)
{
    OverlayHost *host = OverlayHost::of(owner);
    if (!host)
        co_return false;
    auto *card = new DialogCard(title, text);
    card->addButton(billing_texts::close(), DialogCard::ButtonKind::Text, false);
    if (danger)
        card->addButton(yes, theme::style::RefundConfirmButton, true);
    else
        card->addButton(yes, DialogCard::ButtonKind::Filled, true);
    // The answer is empty when the card closes without a button press, so a dismissal reads as
    // false, just like the close button.
    const std::optional<bool> answer = co_await host->ask<bool>(card, owner);
    co_return answer.value_or(false);
}

QWidget *BillingMessages::openProgress(QWidget *owner)
{
    OverlayHost *host = OverlayHost::of(owner);
    if (!host)
        return nullptr;
    auto *card = new ProgressCard;
    OverlayHost::Options options;
    // Neither a click outside nor Escape may close the spinner, so whoever opened it must call
    // closeProgress on every path out of the action, failures included.
    options.closeOnBarrier = false;
    options.closeOnEscape = false;
    host->open(card, owner, options);
    return card;
}

void BillingMessages::closeProgress(QWidget *progress)
{
    // Accepts the null that openProgress returns without a host, so callers can pass its result
    // straight back.
    if (progress)
        OverlayHost::dismiss(progress);
}

bool BillingMessages::isProgress(const QWidget *widget)
{
    // The cast turns away null and other kinds of card. It reads the object itself, so the pointer
    // must be null or still alive; a stored one needs a guard such as QPointer.
    if (!dynamic_cast<const ProgressCard *>(widget))
        return false;
    const OverlayHost *host = OverlayHost::of(const_cast<QWidget *>(widget));
    return host && host->isOpen(widget);
}
