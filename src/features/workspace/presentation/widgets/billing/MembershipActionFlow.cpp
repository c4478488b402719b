#include "features/workspace/presentation/widgets/billing/MembershipActionFlow.h"

#include "features/workspace/presentation/widgets/billing/BillingMessages.h"
#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"

#include <QPointer>

// Every call is made into a local before it is awaited: GCC 12 destroys the temporaries of an awaited
// full-expression (a lambda turned into a function, a text) a second time.

MembershipActionFlow::Kind MembershipActionFlow::kindOf(const QString &label)
{
    if (label == billing_texts::labelResume())
        return Kind::Resume;
    if (label == billing_texts::labelRefund())
        return Kind::Refund;
    return Kind::Cancel;
}

QString MembershipActionFlow::questionFor(Kind kind)
{
    switch (kind) {
    case Kind::Resume: return billing_texts::askResume();
    case Kind::Refund: return billing_texts::askRefund();
    case Kind::Cancel: return billing_texts::askCancel();
    }
    return billing_texts::askCancel();
}

QCoro::Task<bool> MembershipActionFlow::run(QWidget *owner, QString label, BillingServices services,
                                            std::function<bool()> stillShown)
{
    const retirement::Live<QWidget> self = owner;
    const Kind kind = kindOf(label);
    auto question = BillingMessages::confirm(owner, label, questionFor(kind), label, kind == Kind::Refund);
    const bool yes = co_await question;
    if (!self || !yes || !stillShown())
        co_return false;
    QPointer<QWidget> progress = BillingMessages::openProgress(owner);
    DesktopMembershipActionResult result;
    try {
        auto call = kind == Kind::Resume ? services.resumeMembership() : services.cancelOrRefundMembership();
        result = co_await call;
    } catch (...) {
        // The session step failed before any call: nothing was changed, and the user is told so below.
        result = DesktopMembershipActionResult{};
    }
    // The spinner never outlives its answer, whatever the owner does meanwhile.
    BillingMessages::closeProgress(progress);
    if (!self || !stillShown())
        co_return false;
    const QString title = result.success ? billing_texts::doneTitle() : billing_texts::failedTitle();
    const QString text = !result.message.isEmpty() ? result.message
                         : result.success          ? billing_texts::done()
                                                   : billing_texts::retryLater();
    auto outcome = BillingMessages::showResult(owner, title, text);
    co_await outcome;
    co_return result.success;
}

QCoro::Task<> MembershipActionFlow::showGooglePlayManagement(QWidget *owner, BillingServices services)
{
    auto question = BillingMessages::confirm(owner, billing_texts::googlePlayTitle(), billing_texts::googlePlayText(),
                                             billing_texts::openPlayStore(), false);
    const bool open = co_await question;
    if (!open)
        co_return;
    auto store = services.openStoreSubscriptions();
    (void)co_await store;
}

QCoro::Task<> MembershipActionFlow::showAppStoreManagement(QWidget *owner)
{
    OverlayHost *host = OverlayHost::of(owner);
    if (!host)
        co_return;
    auto *card = new DialogCard(billing_texts::appStoreTitle(), billing_texts::appStoreText());
    card->addButton(billing_texts::close(), DialogCard::ButtonKind::Filled, false);
    (void)co_await host->ask<bool>(card, owner);
}
