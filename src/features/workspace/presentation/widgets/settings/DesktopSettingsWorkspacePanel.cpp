/*
 * Builds the settings page once as a scrolled column of cards and then feeds values into them: the
 * setters for account, allowance and product update rows, pills and panels in place, while the
 * billing panel is swapped as a whole. Scrolling to the AI card and deleting the account run as
 * coroutines started in m_tasks, and both check after each wait that the panel still lives before
 * touching it. Dialogs go through the OverlayHost looked up when they are needed. An accepted
 * deletion leads through a notice and the sign-out to workspaceCloseRequested().
 */
#include "features/workspace/presentation/widgets/settings/DesktopSettingsWorkspacePanel.h"

#include "core/Clock.h"
#include "core/Settings.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/domain/DesktopRegisteredProduct.h"
#include "features/workspace/presentation/widgets/settings/AiConnectSection.h"
#include "features/workspace/presentation/widgets/settings/McpGuideDialog.h"
#include "features/workspace/presentation/widgets/settings/OutlineActionButton.h"
#include "features/workspace/presentation/widgets/settings/PlainInfoPanel.h"
#include "features/workspace/presentation/widgets/settings/ProductCard.h"
#include "features/workspace/presentation/widgets/settings/ProductLoadingCard.h"
#include "features/workspace/presentation/widgets/settings/SettingRow.h"
#include "features/workspace/presentation/widgets/settings/SettingsSection.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "features/workspace/presentation/widgets/settings/SmallDangerButton.h"
#include "features/workspace/presentation/widgets/settings/StatusPill.h"
#include "features/workspace/presentation/widgets/settings/StorageUsagePanel.h"
#include "features/workspace/presentation/widgets/settings/SupportPanel.h"
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "features/workspace/profile/ProfileTexts.h"
#include "theme/SettingsStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"
#include "widgets/ThemedLabel.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>

namespace {

namespace ss = theme::settings;

constexpr int kScrollMs = 350;
// 0 puts the card's top at the top of the visible area, 1 its bottom at the bottom.
constexpr double kScrollAlignment = 0.05;

// A widget holding a row of items (the account card's pills and button) or one slot for a panel.
QWidget *rowOf(std::initializer_list<QWidget *> items)
{
    // Returned without a parent, so the caller has to place it. The items become the holder's
    // children through its layout and are deleted with it.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ss::TrailingGap);
    for (QWidget *item : items)
        row->addWidget(item);
    return holder;
}

// The same for items stacked without gaps. The optional layout pointer lets the caller fill the
// column later: with an empty list it is the slot that replaceBody() puts the billing panel into.
QWidget *columnOf(std::initializer_list<QWidget *> items, QVBoxLayout **layout = nullptr)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *item : items)
        column->addWidget(item);
    if (layout)
        *layout = column;
    return holder;
}

} // namespace

DesktopSettingsWorkspacePanel::DesktopSettingsWorkspacePanel(Services services, QWidget *parent)
    : QWidget(parent),
      m_services(std::move(services)),
      m_scroll(new ContentScrollArea(ContentScrollArea::Bar::Thin, this)),   // the platform's bar is near-black here
      m_scrollAnimation(new QVariantAnimation(this))
{
    // A child widget does not paint its palette's window colour unless this is on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme::color(theme::Color::WorkspaceBg));
    setPalette(palette);

    auto *page = new QVBoxLayout(this);
    // No margin at the bottom here: it belongs to the scrolled content below, so the cards run to
    // the panel's lower edge and the gap appears only at the end of the scroll.
    page->setContentsMargins(ss::Margin, ss::Margin, ss::Margin, 0);
    page->setSpacing(0);
    page->addWidget(new ThemedLabel(settings_texts::heading(), theme::text::SettingsHeading, this));
    page->addSpacing(ss::HeadingGap);
    page->addWidget(new ThemedLabel(settings_texts::headingLine(), theme::text::SettingsLine, this));
    page->addSpacing(ss::HeadingBottom);
    page->addWidget(m_scroll, 1);
    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, ss::Margin);
    cards->setSpacing(ss::SectionGap);

    // 1. the account
    m_delete = new SmallDangerButton(settings_texts::deleteRequest(), [this]() { m_tasks.start(requestDeletion()); });
    m_providerPill = new StatusPill(QString(), true);
    m_editProfile = new OutlineActionButton(settings_texts::editProfile(), [this]() { emit profileEditChosen(); });
    m_profileRow = new SettingRow(settings_texts::profile(), QString(), m_editProfile);
    // Both start without an action; setAccount() supplies one once the kind of login is known.
    m_find = new OutlineActionButton(settings_texts::find(), {});
    m_reset = new OutlineActionButton(settings_texts::reset(), {});
    auto *passwordRow = new SettingRow(settings_texts::password(), settings_texts::emailOnly(), rowOf({m_find, m_reset}));
    m_sections << new SettingsSection(settings_texts::account(), rowOf({m_delete, m_providerPill}),
                                      columnOf({m_profileRow, passwordRow}));
    // 2. subscription and billing: the billing information panel goes into the slot
    m_planPill = new StatusPill(settings_texts::pending(), false);
    m_sections << new SettingsSection(settings_texts::billing(), m_planPill, columnOf({}, &m_billingSlot));
    // 3. storage
    m_storage = new StorageUsagePanel;
    m_sections << new SettingsSection(settings_texts::storage(), nullptr, m_storage);
    // 4. the registered device
    m_product = new ProductCard;
    m_productLoading = new ProductLoadingCard;
    m_sections << new SettingsSection(settings_texts::product(), new StatusPill(settings_texts::registeredProduct(), false),
                                      columnOf({m_productLoading, m_product}));
    // 5. the AI chatbot connection
    const Settings &settings = Settings::current();
    // The hosts are copied into the card here, so a later change of the settings does not reach
    // it. showGuide() reads the Claude host back from the card, which keeps card and guide in
    // agreement.
    m_aiConnect = new AiConnectSection({.mcpServerUrl = settings.mcpServerUrl(),
                                        .chatGptWebHost = settings.chatGptWebHost,
                                        .claudeWebHost = settings.claudeWebHost},
                                       [this](bool claude) { showGuide(claude); });
    m_sections << m_aiConnect;
    // 6. security, 7. support
    m_sections << new SettingsSection(settings_texts::security(), nullptr, new PlainInfoPanel(settings_texts::securityText()));
    m_support = new SupportPanel;
    connect(m_support, &SupportPanel::legalBookChosen, this, &DesktopSettingsWorkspacePanel::legalBookChosen);
    m_sections << new SettingsSection(settings_texts::support(), nullptr, m_support);
    // The order of m_sections is both the order on the page and the index for section(): 0 is the
    // account, 4 the AI connection, 6 the support.
    for (SettingsSection *section : m_sections)
        cards->addWidget(section);
    // Takes up the spare height when the view is taller than the cards, so they are not stretched.
    cards->addStretch(1);
    m_scroll->setContent(content);   // the panel's own fill shows through

    m_scrollAnimation->setDuration(kScrollMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_scroll->verticalScrollBar()->setValue(value.toInt()); });

    // Until the first data arrive the page shows the loading card and the pending plan label.
    setProduct(std::nullopt, true);
    setAllowance(std::nullopt, std::nullopt, std::nullopt);
}

SettingsSection *DesktopSettingsWorkspacePanel::section(int index) const
{
    // at() does not accept an index outside 0 to sectionCount() - 1, so callers have to stay
    // within it.
    return m_sections.at(index);
}

int DesktopSettingsWorkspacePanel::sectionCount() const
{
    return int(m_sections.size());
}

// Keeps the first character and everything after the first @: "abc@site" becomes "a***@site".
// Cutting at the @ before taking one character matters for "@site", which gives "***@site" and not
// a second @. A missing, blank or @-less address gives the text for no e-mail.
QString DesktopSettingsWorkspacePanel::maskedEmail(const std::optional<QString> &email)
{
    const QString trimmed = email.value_or(QString()).trimmed();
    const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
    if (trimmed.isEmpty() || at < 0)
        return settings_texts::noEmail();
    return trimmed.left(at).left(1) + QStringLiteral("***@") + trimmed.mid(at + 1);
}

void DesktopSettingsWorkspacePanel::setAccount(const std::optional<QString> &email, const DesktopAccountProfile &profile)
{
    m_profileRow->setText(profile.displayName() + QStringLiteral(" · ") + maskedEmail(email));
    m_providerPill->setValues(profile.providerLabel(), true);
    // The password help exists only for e-mail accounts; for the others the buttons stay disabled.
    const bool emailLogin = profile.providerLabel() == profile_texts::providerEmail();
    // Set on every call in both directions, so a change from an e-mail account to another kind
    // takes the actions away again. The kind is told by comparing labels: providerLabel() has to
    // return exactly the providerEmail() text for e-mail accounts.
    m_find->setAction(emailLogin ? OutlineActionButton::Action([this]() {
        showInfo(settings_texts::findPassword(), settings_texts::emailOnly());
    })
                                 : OutlineActionButton::Action());
    m_reset->setAction(emailLogin ? OutlineActionButton::Action([this]() {
        showInfo(settings_texts::resetPassword(), settings_texts::emailOnly());
    })
                                  : OutlineActionButton::Action());
}

void DesktopSettingsWorkspacePanel::setAllowance(const std::optional<DesktopCloudStorageQuota> &quota,
                                                 const std::optional<DesktopAiUsageStatus> &usage,
                                                 const std::optional<DesktopMembershipBillingStatus> &)
{
    // Without a usage status the pill goes back to the pending label, and isMember() is not asked.
    m_planPill->setValues(usage ? usage->planLabel() : settings_texts::pending(), usage && usage->isMember());
    m_storage->setQuota(quota);
}

void DesktopSettingsWorkspacePanel::setProduct(const std::optional<DesktopRegisteredProduct> &product, bool loading)
{
    // Exactly one of the two cards is visible, and the hidden one takes no room in the column. The
    // product is handed on even while loading, so a call with nullopt also replaces the earlier
    // product.
    m_productLoading->setVisible(loading);
    m_product->setVisible(!loading);
    m_product->setProduct(product);
}

// Puts panel into the slot and disposes of the one before; null just empties the slot. The early
// return is needed, since handing in the held panel again would otherwise delete it. held is a
// QPointer and turns null if the panel is deleted elsewhere, so no dangling pointer is removed.
// deleteLater() lets a panel be replaced from within one of its own signals.
void DesktopSettingsWorkspacePanel::replaceBody(QVBoxLayout *slot, QPointer<QWidget> &held, QWidget *panel)
{
    if (panel == held)
        return;
    if (held) {
        slot->removeWidget(held);
        held->deleteLater();
    }
    held = panel;
    if (panel)
        slot->addWidget(panel);
}

void DesktopSettingsWorkspacePanel::setBillingPanel(QWidget *panel)
{
    replaceBody(m_billingSlot, m_billingPanel, panel);
}

void DesktopSettingsWorkspacePanel::showGuide(bool claude)
{
    // The host is looked up before the dialog is created, so without one no dialog is left without
    // an owner.
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        return;
    host->open(new McpGuideDialog(claude, m_aiConnect->hosts().claudeWebHost, m_services.guideVideo), this);
}

// The counter is a request number: a positive value different from the last one scrolls. After 0,
// a 1 scrolls, another 1 does nothing and a 2 scrolls again; going to 0 only stores it.
void DesktopSettingsWorkspacePanel::setMcpFocus(int counter)
{
    const bool changed = m_mcpFocus != counter;
    m_mcpFocus = counter;
    if (changed && counter > 0)
        scrollToAiConnectSoon();
}

void DesktopSettingsWorkspacePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Makes up for a request that came while the panel was hidden, when scrollToAiConnect() does
    // nothing. The counter is not used up, so later showings scroll as well.
    if (m_mcpFocus.value_or(0) > 0)
        scrollToAiConnectSoon();
}

void DesktopSettingsWorkspacePanel::scrollToAiConnectSoon()
{
    // After the pending layout: the card's place is known only once the page has been laid out and drawn.
    const retirement::Live<DesktopSettingsWorkspacePanel> self = this;
    // The panel is passed as an argument because a coroutine keeps its parameters in its own
    // frame. A capture would live in the lambda, a temporary that is gone by the time the wait
    // ends.
    m_tasks.start([](retirement::Live<DesktopSettingsWorkspacePanel> panel) -> QCoro::Task<> {
        co_await Clock::instance().delay(std::chrono::milliseconds(0));
        if (panel)
            panel->scrollToAiConnect();
    }(self));
}

int DesktopSettingsWorkspacePanel::aiConnectScrollTarget() const
{
    const int viewport = m_scroll->viewport()->height();
    const int top = m_aiConnect->y();
    // With a view of 600 and a card 400 high at 900, the target is 900 - int(0.05 * 200) = 890, so
    // the card stands 10 px below the view's top. A card 800 high makes the difference negative
    // and the target 910, which cuts 10 px off its top. The clamp keeps cards near either end
    // within the bar's range.
    const int target = top - int(kScrollAlignment * (viewport - m_aiConnect->height()));
    return std::clamp(target, 0, m_scroll->verticalScrollBar()->maximum());
}

void DesktopSettingsWorkspacePanel::scrollToAiConnect()
{
    if (!isVisible())
        return;   // not on screen: the next showing scrolls
    // A request in mid-scroll starts anew from where the bar stands. The target is fixed at the
    // start, so a later change of layout is not followed.
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(m_scroll->verticalScrollBar()->value());
    m_scrollAnimation->setEndValue(aiConnectScrollTarget());
    m_scrollAnimation->start();
}

void DesktopSettingsWorkspacePanel::showInfo(const QString &title, const QString &message)
{
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        return;
    auto *card = new DialogCard(title, message);
    card->addButton(settings_texts::ok(), DialogCard::ButtonKind::Filled, true);
    host->open(card, this);
}

// Asks for confirmation, sends the request, shows the outcome and, if it was accepted, signs out
// and asks for the workspace to close. Each co_await can outlast the panel, so self has to be
// tested before any member is used again. A cancelled or failed run gives the button back; an
// accepted one leaves m_deleting set and the button without an action.
QCoro::Task<> DesktopSettingsWorkspacePanel::requestDeletion()
{
    const retirement::Live<DesktopSettingsWorkspacePanel> self = this;
    OverlayHost *host = OverlayHost::of(this);
    if (m_deleting || !host)
        co_return;
    // Set before the first wait, so a second press while the question is open finds it and ends at
    // once.
    m_deleting = true;
    m_delete->setAction({});

    auto *confirm = new DialogCard(settings_texts::deleteTitle(), settings_texts::deleteText());
    confirm->addButton(settings_texts::cancel(), DialogCard::ButtonKind::Text, false);
    confirm->addButton(settings_texts::deleteRequest(), DialogCard::ButtonKind::Danger, true);
    const std::optional<bool> answer = co_await host->ask<bool>(confirm, this);
    if (!self)
        co_return;
    // No answer counts as a refusal: nothing is sent unless the question was answered with true.
    const bool confirmed = answer.value_or(false);
    bool accepted = false;
    if (confirmed) {
        try {
            // The function is copied into the coroutine's frame, so it outlives the call even if
            // the panel and its m_services are destroyed meanwhile.
            const auto request = m_services.requestAccountDeletion;
            accepted = co_await request();
        } catch (...) {
            accepted = false;   // a failed call is a refusal
        }
        if (!self)
            co_return;
    }
    // Only a request that was sent and not accepted gets a message; a cancelled question ends
    // silently.
    if (confirmed && !accepted) {
        auto *failed = new DialogCard(settings_texts::deleteFailedTitle(), settings_texts::deleteFailedText());
        failed->addButton(settings_texts::ok(), DialogCard::ButtonKind::Filled, true);
        // Looked up again, as the panel may have lost its host during the waits. Without one
        // nothing takes the card over, so it is deleted here.
        OverlayHost *now = OverlayHost::of(this);
        if (now)
            now->open(failed, this);
        else
            delete failed;
    }
    // Reached after a cancel as well as after a failure, so the user can try again in both cases.
    if (!accepted) {
        m_deleting = false;
        m_delete->setAction([this]() { m_tasks.start(requestDeletion()); });
        co_return;
    }

    auto *done = new DialogCard(settings_texts::deleteAcceptedTitle(), settings_texts::deleteAcceptedText());
    done->addButton(settings_texts::ok(), DialogCard::ButtonKind::Filled, true);
    OverlayHost *now = OverlayHost::of(this);
    if (now) {
        // The sign-out waits until the notice is closed; how it was closed makes no difference.
        // Without a host the notice is skipped and the sign-out follows directly.
        const std::optional<bool> closed = co_await now->ask<bool>(done, this);
        (void)closed;
    } else {
        delete done;
    }
    if (!self)
        co_return;
    try {
        // Copied for the same reason as the deletion request: the call must not depend on the
        // panel staying alive.
        const auto signOut = m_services.signOut;
        co_await signOut();
    } catch (...) {
        // The local sign-out has happened before the backend call can fail: a workspace without a session
        // must not stay open, so it closes all the same.
    }
    if (!self)
        co_return;
    // Last on purpose: a receiver may tear the panel down, and nothing here touches it afterwards.
    emit workspaceCloseRequested();
}
