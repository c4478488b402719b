#include "features/workspace/presentation/widgets/billing/MembershipBillingDialog.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/billing/BillingFigures.h"
#include "features/workspace/presentation/widgets/billing/BillingMessages.h"
#include "features/workspace/presentation/widgets/billing/BillingNoticeBox.h"
#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "features/workspace/presentation/widgets/billing/CouponMembershipPanel.h"
#include "features/workspace/presentation/widgets/billing/CurrentMembershipPanel.h"
#include "features/workspace/presentation/widgets/billing/MembershipActionFlow.h"
#include "features/workspace/presentation/widgets/billing/PaymentSummary.h"
#include "features/workspace/presentation/widgets/billing/PlanChangeConfirmDialog.h"
#include "features/workspace/presentation/widgets/billing/PlanSelector.h"
#include "theme/BillingStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopButton.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThemedLabel.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

// Every call is made into a local before it is awaited: GCC 12 destroys the temporaries of an awaited
// full-expression (a lambda turned into a function, a text) a second time.

namespace {

namespace bs = theme::billing;

// The cross at the header's right on the dark card.
class CloseButton : public QAbstractButton
{
public:
    explicit CloseButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setToolTip(billing_texts::close());
        setAccessibleName(billing_texts::close());
        setFixedSize(bs::HeaderButton, bs::HeaderButton);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // HeaderIcon cross in slate, centred in the HeaderButton square; white under the mouse; the focus ring
        // round the square for the keyboard
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF icon((width() - bs::HeaderIcon) / 2.0, (height() - bs::HeaderIcon) / 2.0, bs::HeaderIcon,
                          bs::HeaderIcon);
        Icons::paint(p, Icons::Icon::Close, icon,
                     theme::color(underMouse() && isEnabled() ? theme::Color::OnDark : theme::Color::BillingMutedOnDark));
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), width() / 2.0);
    }
};

} // namespace

MembershipBillingDialog::MembershipBillingDialog(const std::optional<DesktopMembershipBillingStatus> &billing,
                                                 const std::optional<DesktopAiUsageStatus> &usage,
                                                 BillingServices services, QWidget *parent)
    : OverlayCard(theme::style::BillingDialogCard, parent),
      m_billing(billing.value_or(DesktopMembershipBillingStatus::fallback())),
      m_usage(usage.value_or(DesktopAiUsageStatus::fallback())), m_services(std::move(services))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, bs::DialogPadding, 0, 0);
    outer->setSpacing(theme::space::M);

    // The header stays put while the body scrolls.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(bs::DialogPadding, 0, bs::DialogPadding - theme::space::S, 0);
    m_title = new ThemedLabel(QString(), theme::text::BillingTitle, this);
    m_close = new CloseButton(this);
    connect(m_close, &QAbstractButton::clicked, this, [this]() { closeUnlessBusy(); });
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    outer->addLayout(header);

    // the platform's bar is near-black, and the light ground's thumb vanishes on this dark card
    m_scroll = new ContentScrollArea(ContentScrollArea::Bar::ThinOnDark, this);
    m_body = new QWidget;
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(bs::DialogPadding, 0, bs::DialogPadding, bs::DialogPadding);
    body->setSpacing(bs::SectionGap);

    m_coupon = new CouponMembershipPanel(m_body);
    m_current = new CurrentMembershipPanel(m_body);
    m_storeNotice = new BillingNoticeBox(QString(), BillingNoticeBox::Frame::Plain, m_body);
    m_storeButton = new DesktopButton(theme::style::StoreBillingButton, billing_texts::openPlayStore(), [this]() {
        (void)m_services.openStoreSubscriptions();
    }, m_storeNotice);
    m_storeNotice->contentLayout()->addWidget(m_storeButton, 0, Qt::AlignLeft);
    m_selector = new PlanSelector([this](bool monthly) {
        m_monthlySelected = monthly;
        refresh();
    }, m_body);
    m_annualNotice = new BillingNoticeBox(billing_texts::annualActive(), BillingNoticeBox::Frame::Plain, m_body);
    m_summary = new PaymentSummary(m_body);
    m_switchNotice = new BillingNoticeBox(billing_texts::immediateSwitch(), BillingNoticeBox::Frame::Accent, m_body);
    m_agreements = new AgreementBox([this](bool value) { setAll(value); },
                                    [this](int row, bool value) {
                                        m_ticks[std::size_t(row)] = value;
                                        refresh();
                                    },
                                    m_body);
    m_note = new ThemedLabel(QString(), theme::text::BillingNote, m_body);
    m_note->setWordWrap(true);
    m_payReady = new DesktopButton(theme::style::PayButtonReady, QString(), {}, m_body);
    m_payWaiting = new DesktopButton(theme::style::PayButtonWaiting, QString(), {}, m_body);
    for (QWidget *w : std::initializer_list<QWidget *>{m_coupon, m_current, m_storeNotice, m_selector, m_annualNotice,
                                                      m_summary, m_switchNotice, m_agreements, m_note, m_payReady,
                                                      m_payWaiting})
        body->addWidget(w);
    body->addStretch(1);
    m_scroll->setWidget(m_body);
    // The scroll area fills the widget it shows; the card's own dark shows through instead.
    m_body->setAutoFillBackground(false);
    m_body->installEventFilter(this);
    outer->addWidget(m_scroll, 1);
    refresh();
}

MembershipBillingDialog::~MembershipBillingDialog() = default;

MembershipBillingDialog *MembershipBillingDialog::openIn(QWidget *widget)
{
    OverlayHost *host = OverlayHost::of(widget);
    if (!host)
        return nullptr;
    for (auto *dialog : host->findChildren<MembershipBillingDialog *>()) {
        if (dialog->isOpen() && host->isOpen(dialog))
            return dialog;
    }
    return nullptr;
}

// --- What the inputs and the state say -----------------------------------------------------------------------

bool MembershipBillingDialog::isActive() const
{
    return m_billing.isActive() || m_usage.isMember();
}

bool MembershipBillingDialog::isCurrentMonthly() const
{
    return isActive() && (m_billing.isMonthly() || m_usage.membershipPlan() == BillingFigures::monthlyPlan());
}

bool MembershipBillingDialog::isCurrentAnnual() const
{
    return isActive() && (m_billing.isAnnual() || m_usage.membershipPlan() == BillingFigures::annualPlan());
}

bool MembershipBillingDialog::isCouponMembership() const
{
    const QString &plan = m_usage.membershipPlan();
    return (plan == BillingFigures::couponPlan() || plan == BillingFigures::rewardPlan()) && m_usage.isMember();
}

bool MembershipBillingDialog::isStoreMembership() const
{
    return isActive() && (m_billing.isGooglePlay() || m_billing.isApple());
}

bool MembershipBillingDialog::isAnnualUpgrade() const
{
    return isActive() && isCurrentMonthly();
}

bool MembershipBillingDialog::isMonthlyChosen() const
{
    // With the monthly card not offered (any running membership) annual is the choice: nobody pays for a plan they
    // cannot see.
    return m_monthlySelected && !isActive();
}

bool MembershipBillingDialog::needsUpgradeAgreement() const
{
    return !isMonthlyChosen() || isAnnualUpgrade();
}

bool MembershipBillingDialog::allChecked() const
{
    for (int i = 0; i < AgreementBox::kRows - 1; ++i) {
        if (!m_ticks[std::size_t(i)])
            return false;
    }
    return !needsUpgradeAgreement() || m_ticks[AgreementBox::kRows - 1];
}

qint64 MembershipBillingDialog::monthlyCredit() const
{
    return BillingFigures::monthlyCredit(m_billing, Clock::instance().nowMs());
}

qint64 MembershipBillingDialog::amount() const
{
    if (isAnnualUpgrade())
        return BillingFigures::annualUpgradeDue(monthlyCredit());
    return isMonthlyChosen() ? BillingFigures::kMonthlyPrice : BillingFigures::kAnnualPrice;
}

QString MembershipBillingDialog::productTitle() const
{
    if (isAnnualUpgrade())
        return billing_texts::productSwitch();
    return isMonthlyChosen() ? billing_texts::productMonthly() : billing_texts::productAnnual();
}

QString MembershipBillingDialog::planToPay() const
{
    return isAnnualUpgrade() || !isMonthlyChosen() ? BillingFigures::annualPlan() : BillingFigures::monthlyPlan();
}

// --- Drawing ---------------------------------------------------------------------------------------------------

void MembershipBillingDialog::refresh()
{
    m_title->setText(isActive() ? billing_texts::titleManage() : billing_texts::titlePay());
    m_close->setEnabled(!m_busy);

    const bool coupon = isCouponMembership();
    const bool store = !coupon && isStoreMembership();
    const bool current = !coupon && isActive();
    const bool annual = isCurrentAnnual();
    const bool payable = !coupon && !store && !annual;
    const bool upgrade = isAnnualUpgrade();

    m_coupon->setVisible(coupon);
    if (coupon)
        m_coupon->setUsage(m_usage);
    m_current->setVisible(current);
    if (current)
        // A running request withholds the membership action too: one request at a time. A label that asks for a
        // payment (the status could not be read) is no action on the running membership: no button then.
        m_current->setValues(
            m_usage, m_billing, BillingFigures::offersMembershipAction(m_billing) ? m_billing.actionLabel() : QString(),
            m_busy ? std::function<void()>() : std::function<void()>([this]() { membershipAction(); }));

    m_storeNotice->setVisible(store);
    m_storeNotice->setText(m_billing.isGooglePlay() ? billing_texts::googlePlayText() : billing_texts::appStoreText());
    m_storeButton->setVisible(store && m_billing.isGooglePlay());

    m_annualNotice->setVisible(!coupon && !store && annual);
    m_selector->setVisible(payable);
    m_summary->setVisible(payable);
    m_switchNotice->setVisible(payable && upgrade);
    m_agreements->setVisible(payable);
    m_note->setVisible(payable);
    if (!payable) {
        m_payReady->hide();
        m_payWaiting->hide();
        updateGeometry();
        return;
    }

    const qint64 due = amount();
    m_selector->setValues(isMonthlyChosen(), !isActive(),
                          BillingFigures::formatWon(upgrade ? due : BillingFigures::kAnnualPrice),
                          upgrade ? billing_texts::annualDifference() : billing_texts::annualDiscount());
    m_summary->setValues(productTitle(), due, needsUpgradeAgreement(), upgrade,
                         upgrade ? std::optional<qint64>(monthlyCredit()) : std::nullopt);
    m_agreements->setValues(m_ticks, needsUpgradeAgreement());
    m_note->setText(upgrade ? billing_texts::noteSwitch() : billing_texts::noteCheckout());

    const bool ready = allChecked();
    const QString label = m_busy  ? billing_texts::payBusy()
                          : ready ? BillingFigures::formatWon(due) +
                                        (upgrade ? billing_texts::payDifference() : billing_texts::payNow())
                                  : billing_texts::agreementNeeded();
    DesktopButton *shown = ready ? m_payReady : m_payWaiting;
    DesktopButton *hidden = ready ? m_payWaiting : m_payReady;
    hidden->hide();
    hidden->setAction({});
    shown->setLabel(label);
    shown->setAction(ready && !m_busy ? DesktopButtonBase::Action([this]() { startCheckout(); })
                                      : DesktopButtonBase::Action());
    shown->show();
    updateGeometry();
}

DesktopButton *MembershipBillingDialog::payButton() const
{
    if (!m_payReady->isHidden())
        return m_payReady;
    if (!m_payWaiting->isHidden())
        return m_payWaiting;
    return nullptr;
}

bool MembershipBillingDialog::shows(const QWidget *widget) const
{
    return widget && widget->isVisibleTo(const_cast<MembershipBillingDialog *>(this));
}

void MembershipBillingDialog::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void MembershipBillingDialog::setAll(bool value)
{
    // "전체 동의" agrees only to what is on screen; clearing it clears every row, the hidden one too.
    const bool sixthShown = needsUpgradeAgreement();
    for (int i = 0; i < AgreementBox::kRows; ++i) {
        if (!value || i < AgreementBox::kRows - 1 || sixthShown)
            m_ticks[std::size_t(i)] = value;
    }
    refresh();
}

// --- Closing ---------------------------------------------------------------------------------------------------

void MembershipBillingDialog::closeUnlessBusy()
{
    if (!m_busy)
        OverlayHost::dismiss(this);
}

void MembershipBillingDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeUnlessBusy();
        event->accept();
        return;
    }
    Card::keyPressEvent(event);
}

bool MembershipBillingDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        // A panel came or went: the overlay sizes and centres the card again.
        updateGeometry();
    } else if (watched != m_body && event->type() == QEvent::MouseButtonPress) {
        // A click on the dimmed barrier behind the dialog closes it, except while a request runs.
        auto *press = static_cast<QMouseEvent *>(event);
        if (!geometry().contains(press->position().toPoint())) {
            closeUnlessBusy();
            return true;
        }
    } else if (watched != m_body && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeUnlessBusy();
        return true;
    }
    return Card::eventFilter(watched, event);
}

void MembershipBillingDialog::showEvent(QShowEvent *event)
{
    OverlayCard::showEvent(event);
    if (m_layerWatched)
        return;
    // The layer the overlay shows the dialog on takes the barrier's clicks; they are this dialog's to decide.
    if (auto *layer = qobject_cast<QWidget *>(property("overlayLayer").value<QObject *>())) {
        m_layerWatched = true;
        layer->installEventFilter(this);
    }
}

QSize MembershipBillingDialog::sizeHint() const
{
    return {bs::DialogMaxWidth, heightForWidth(bs::DialogMaxWidth)};
}

int MembershipBillingDialog::heightForWidth(int width) const
{
    const int body = m_body->hasHeightForWidth() ? m_body->heightForWidth(width) : m_body->sizeHint().height();
    return bs::DialogPadding + theme::space::M + bs::HeaderButton + body;
}

// --- Paying ----------------------------------------------------------------------------------------------------

void MembershipBillingDialog::startCheckout()
{
    if (m_busy || !allChecked())
        return;
    const QString plan = planToPay();
    if (isAnnualUpgrade())
        (void)runPlanChange(plan);
    else
        (void)runCheckout(plan);
}

QCoro::Task<> MembershipBillingDialog::runCheckout(QString plan)
{
    QPointer self = this;
    setBusy(true);
    DesktopCheckoutResult result;
    try {
        auto checkout = m_services.createStripeCheckout(plan);
        result = co_await checkout;
    } catch (...) {
        // The session step failed: no checkout exists; the generic sentence says to try again.
        result = DesktopCheckoutResult{};
    }
    if (!self || !isOpen())
        co_return;
    setBusy(false);
    if (!result.success || !result.url) {
        auto refusal = BillingMessages::showCheckoutError(this, result.message);
        co_await refusal;
        co_return;
    }
    // The browser is asked while the dialog stays open and usable; a dialog closed meanwhile stays closed.
    auto browser = m_services.openStripeCheckout(*result.url);
    const bool opened = co_await browser;
    if (!self || !isOpen())
        co_return;
    if (opened) {
        OverlayHost::dismiss(this);
        co_return;
    }
    auto notOpened = BillingMessages::showCheckoutError(this, billing_texts::checkoutNotOpened());
    co_await notOpened;
}

QCoro::Task<> MembershipBillingDialog::runPlanChange(QString plan)
{
    QPointer self = this;
    setBusy(true);
    std::optional<DesktopPlanChangePreview> quote;
    try {
        auto quoteCall = m_services.previewPlanChange(plan);
        quote = co_await quoteCall;
    } catch (...) {
        quote.reset();  // no quote is the outcome worded below, whatever failed
    }
    if (!self || !isOpen())
        co_return;
    setBusy(false);
    if (!quote) {
        auto noQuote = BillingMessages::showCheckoutError(this, billing_texts::quoteMissing());
        co_await noQuote;
        co_return;
    }
    auto consent = PlanChangeConfirmDialog::ask(this, *quote);
    const bool confirmed = co_await consent;
    if (!self || !isOpen() || !confirmed)
        co_return;
    setBusy(true);
    DesktopPlanChangeResult result;
    try {
        auto change = m_services.confirmPlanChange(quote->prorationCents(), plan);
        result = co_await change;
    } catch (...) {
        result = DesktopPlanChangeResult{};  // the session step failed: nothing changed; the generic sentence follows
    }
    if (!self || !isOpen())
        co_return;
    setBusy(false);
    if (!result.success) {
        auto refused = BillingMessages::showCheckoutError(this, result.message);
        co_await refused;
        co_return;
    }
    const QString message = result.message.isEmpty() ? billing_texts::planChanged() : result.message;
    auto changed = BillingMessages::showResult(this, billing_texts::planChangedTitle(), message);
    co_await changed;
    if (self && isOpen())
        OverlayHost::dismiss(this);
}

// --- The running membership's action ---------------------------------------------------------------------------

void MembershipBillingDialog::membershipAction()
{
    (void)runMembershipAction(m_billing.actionLabel());
}

QCoro::Task<> MembershipBillingDialog::runMembershipAction(QString label)
{
    QPointer self = this;
    if (m_billing.isGooglePlay()) {
        auto googlePlay = MembershipActionFlow::showGooglePlayManagement(this, m_services);
        co_await googlePlay;
        co_return;
    }
    if (m_billing.isApple()) {
        auto appStore = MembershipActionFlow::showAppStoreManagement(this);
        co_await appStore;
        co_return;
    }
    std::function<bool()> stillShown = [self]() { return self && self->isOpen(); };
    auto action = MembershipActionFlow::run(this, label, m_services, stillShown);
    const bool done = co_await action;
    if (done && self && isOpen())
        OverlayHost::dismiss(this);
}

// --- Opening ---------------------------------------------------------------------------------------------------

QCoro::Task<> showDesktopMembershipBillingDialog(QWidget *opener, std::optional<DesktopMembershipBillingStatus> billing,
                                                 std::optional<DesktopAiUsageStatus> usage, BillingServices services)
{
    OverlayHost *host = OverlayHost::of(opener);
    if (!host)
        co_return;
    // A second press while one is open (a double click) waits for that one instead of stacking another.
    if (QPointer<MembershipBillingDialog> open = MembershipBillingDialog::openIn(opener)) {
        co_await qCoro(open.data(), &MembershipBillingDialog::gone);
        co_return;
    }
    auto *dialog = new MembershipBillingDialog(billing, usage, std::move(services));
    // Escape is the dialog's to decide: it stays open while a payment or plan change runs.
    OverlayHost::Options options;
    options.closeOnEscape = false;
    (void)co_await host->ask<bool>(dialog, opener, options);
}
