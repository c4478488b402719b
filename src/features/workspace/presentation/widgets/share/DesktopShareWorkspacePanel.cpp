#include "features/workspace/presentation/widgets/share/DesktopShareWorkspacePanel.h"

#include "core/DisplayText.h"
#include "features/workspace/presentation/widgets/recordings/SectionPage.h"
#include "features/workspace/presentation/widgets/share/CreateSharePanel.h"
#include "features/workspace/presentation/widgets/share/ShareDetailPanel.h"
#include "features/workspace/presentation/widgets/share/ShareDisplay.h"
#include "features/workspace/presentation/widgets/share/ShareLinkCard.h"
#include "features/workspace/presentation/widgets/share/ShareListPanel.h"
#include "features/workspace/presentation/widgets/share/ShareTexts.h"
#include "theme/ShareStyle.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DialogCard.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace ss = theme::share;

using State = DesktopShareWorkspacePanelState;

namespace {

// Dialogs belong to the panel: they close, answering nothing, when it goes. Static coroutines with the owner
// guarded, so none touches a panel that went while it waited.
QCoro::Task<> informOver(retirement::Live<QWidget> owner, QString title, QString message)
{
    OverlayHost *overlay = owner ? OverlayHost::of(owner) : nullptr;
    if (!overlay)
        co_return;
    auto *card = new DialogCard(title, message);
    card->addButton(share_texts::ok(), DialogCard::ButtonKind::Filled, true);
    (void)co_await overlay->ask<bool>(card, owner);
}

QCoro::Task<bool> confirmOver(retirement::Live<QWidget> owner, QString title, QString linkTitle, QString question)
{
    OverlayHost *overlay = owner ? OverlayHost::of(owner) : nullptr;
    if (!overlay)
        co_return false;
    // A title of any length takes at most two lines: the question after it stays in view.
    auto *card = new DialogCard(title, DialogCard::clamped(DisplayText::forCard(linkTitle), 2) + question);
    // "취소" first, so Enter on the opened question keeps the link.
    card->addButton(share_texts::cancel(), DialogCard::ButtonKind::Text, false);
    card->addButton(share_texts::remove(), DialogCard::ButtonKind::Filled, true);
    const std::optional<bool> answer = co_await overlay->ask<bool>(card, owner);
    co_return answer.value_or(false);
}

QString kindOf(const DesktopShareRequest &request)
{
    return request.isReport() ? share_texts::report() : request.sourceType().label();
}

} // namespace

DesktopShareWorkspacePanel::DesktopShareWorkspacePanel(Inputs inputs, CloudBackend backend, QWidget *parent)
    : QWidget(parent),
      m_state(new State(
          std::move(backend), dialogs(),
          [self = QPointer<QWidget>(this)]() { return retirement::isGone(self); }, this)),
      m_list(new ShareListPanel(this)),
      m_detail(new ShareDetailPanel(this)),
      m_create(new CreateSharePanel(int(DesktopShareScope::values().size()), int(DesktopShareExpiry::values().size()),
                                    this))
{
    QHBoxLayout *row = SectionPage::lay(this, share_texts::heading(), share_texts::headingLine());
    m_list->setFixedWidth(ss::ListWidth);
    m_create->setFixedWidth(ss::CreateWidth);
    row->addWidget(m_list);
    row->addWidget(m_detail, 1);
    row->addWidget(m_create);

    connect(m_list, &ShareListPanel::linkChosen, m_state, &State::selectLink);
    connect(m_list, &ShareListPanel::retryChosen, m_state, &State::loadLinks);
    connect(m_create, &CreateSharePanel::scopeChosen, this, [this](int index) {
        const QList<DesktopShareScope> scopes = m_state->offeredScopes();
        if (index >= 0 && index < scopes.size())
            m_state->chooseScope(scopes.at(index));
    });
    connect(m_create, &CreateSharePanel::expiryChosen, this, [this](int index) {
        const QList<DesktopShareExpiry> expiries = DesktopShareExpiry::values();
        if (index >= 0 && index < expiries.size())
            m_state->chooseExpiry(expiries.at(index));
    });
    connect(m_state, &State::changed, this, &DesktopShareWorkspacePanel::render);

    m_state->setInputs(std::move(inputs));
    render();
}

DesktopShareWorkspacePanel::~DesktopShareWorkspacePanel() = default;

void DesktopShareWorkspacePanel::setInputs(Inputs inputs)
{
    m_state->setInputs(std::move(inputs));
}

State::Dialogs DesktopShareWorkspacePanel::dialogs()
{
    const retirement::Live<QWidget> self = this;
    return {.inform = [self](QString title, QString message) { return informOver(self, title, message); },
            .confirmDeletion = [self](QString title, QString linkTitle, QString question) {
                return confirmOver(self, title, linkTitle, question);
            }};
}

void DesktopShareWorkspacePanel::render()
{
    // A disabled control keeps no focus: noted before the busy create button gives it away.
    if (m_create->button()->hasFocus() && m_state->isBusy())
        m_createWasFocused = true;
    renderList();
    renderDetail();
    renderCreate();
    keepKeyboardFocus();
}

void DesktopShareWorkspacePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    keepKeyboardFocus();
}

QWidget *DesktopShareWorkspacePanel::keyboardEntry() const
{
    QWidget *target = m_detail->firstButton();
    if (!target && m_create->button()->hasAction())
        target = m_create->button();
    if (!target)
        target = m_list->shownCard();
    return target;
}

void DesktopShareWorkspacePanel::keepKeyboardFocus()
{
    // A column that changes its page (the request became a link, the shown link was deleted) leaves the focus on
    // the page that went, or on the new page's text, from where Tab goes nowhere; so does the share button of the
    // section this one replaced. The focus then moves to the control the user would reach for next. Only while
    // the keyboard is on this canvas (not in a dialog, not elsewhere) and has nowhere usable to be.
    // The create button gave its focus away when it turned busy: the link it made takes it, or the button again
    // once the attempt failed; either way the note is used up.
    const bool createWasFocused = m_createWasFocused;
    if (!m_state->isBusy() || !m_state->pendingRequest())
        m_createWasFocused = false;
    if (!isVisible())
        return;
    QWidget *appFocus = QApplication::focusWidget();
    const QGraphicsProxyWidget *proxy = window()->graphicsProxyWidget();
    const auto *view = qobject_cast<QGraphicsView *>(appFocus);
    const bool onThisCanvas = appFocus && (isAncestorOf(appFocus) || (view && proxy && view->scene() == proxy->scene()));
    if (!onThisCanvas)
        return;
    QWidget *focus = window()->focusWidget();
    // A list's cards are reached by its arrows, not by Tab, and are as usable.
    const bool usable = focus && focus->isVisible() && focus->isEnabled() && focus->focusPolicy() != Qt::NoFocus &&
        !retirement::isGone(focus);
    QWidget *back = nullptr;
    if (createWasFocused && !m_state->pendingRequest())
        back = m_detail->firstButton();
    else if (createWasFocused && !m_state->isBusy() && m_create->button()->hasAction())
        back = m_create->button();
    if (back) {
        back->setFocus(Qt::TabFocusReason);
        return;
    }
    if (usable)
        return;
    if (QWidget *target = keyboardEntry())
        target->setFocus(Qt::TabFocusReason);
    else if (focus && isAncestorOf(focus))
        focus->clearFocus();
}

void DesktopShareWorkspacePanel::renderList()
{
    const State &s = *m_state;
    if (!m_listDrawn || m_listRevision != s.linksRevision()) {
        m_listDrawn = true;
        m_listRevision = s.linksRevision();
        QList<ShareListPanel::Row> rows;
        rows.reserve(s.links().size());
        for (const DesktopShareLink &link : s.links())
            rows.append({link.id(), share_display::cut(link.title()).simplified(),
                         QStringList{link.sourceType().label(), State::scopeLabel(link), link.statusLabel()}.join(
                             share_texts::separator())});
        // Cards made after the other columns would come last in the window: Tab goes down the list, then on.
        if (m_list->setRows(rows))
            focus_ring::chain(focus_ring::tabStops(this));
    }
    m_list->setLoading(s.isLoading());
    m_list->setFailed(s.listFailed());
    const std::optional<DesktopShareLink> shown = s.selectedLink();
    m_list->setShownId(shown ? std::optional(shown->id()) : std::nullopt);
}

void DesktopShareWorkspacePanel::renderDetail()
{
    const State &s = *m_state;
    const std::optional<DesktopShareLink> shown = s.selectedLink();
    if (!shown) {
        const State::Request &request = s.pendingRequest();
        if (!request) {
            m_detail->showHint();
            return;
        }
        QStringList lines;
        if (request->isReport()) {
            const QString name = request->reportTemplateName().value_or(QString());
            lines << share_texts::reportTarget() + share_display::cut(name.isEmpty() ? *request->reportTemplateId() : name);
        } else {
            lines << share_texts::target() + request->sourceType().label();
            lines << share_texts::scopeLine() + State::scopeLabel(*request, s.scope());
        }
        lines << share_texts::expiryLine() + s.expiry().label();
        if (!request->subtitle().isEmpty())
            lines << share_display::cut(request->subtitle());
        m_detail->showPending(share_display::cut(request->title()), lines);
        return;
    }
    const DesktopShareLink link = *shown;
    ShareDetailPanel::LinkView view;
    view.title = share_display::cut(link.title());
    view.status = link.statusLabel();
    view.active = link.isActive();
    view.infoLines = {share_texts::target() + link.sourceType().label(),
                      share_texts::scopeLine() + State::scopeLabel(link),
                      share_texts::createdLine() + State::formatDateTime(link.createdAt()),
                      share_texts::expiryLine() + State::formatExpiry(link)};
    view.address = share_display::cut(link.shareUrl());
    // A stop under way and a creation under way leave their buttons as they are, the state turning a second press
    // away: drawn disabled, a button would drop the keyboard's focus before its result swaps it for the next one.
    view.copy = [this, link]() { m_state->copyLink(link); };
    view.stop = [this, link]() { m_state->revokeLink(link); };
    view.shareAgain = [this, link]() { m_state->createAgain(link); };
    view.remove = [this, link]() { m_state->deleteLink(link); };
    m_detail->showLink(view);
}

void DesktopShareWorkspacePanel::renderCreate()
{
    const State &s = *m_state;
    const State::Request &request = s.pendingRequest();
    const bool report = request && request->isReport();
    // Busy while the request runs; its outcome's dialog stands over the button at rest.
    if (s.isBusy())
        m_create->setButton(report ? share_texts::creatingReport() : share_texts::creating(), {});
    else if (request)
        m_create->setButton(report ? share_texts::createReport() : share_texts::create(),
                            [this]() { m_state->createShareLink(); });
    else
        m_create->setButton(share_texts::create(), {});
    if (!request) {
        m_create->showNoRequest();
        return;
    }
    CreateSharePanel::RequestView view;
    view.kind = kindOf(*request);
    view.title = share_display::cut(request->title());
    view.subtitle = share_display::cut(request->subtitle());
    if (!report) {
        const QList<DesktopShareScope> scopes = s.offeredScopes();
        for (qsizetype i = 0; i < scopes.size(); ++i) {
            view.scopeLabels << State::scopeLabel(*request, scopes.at(i));
            if (scopes.at(i) == s.scope())
                view.scopeIndex = int(i);
        }
    }
    const QList<DesktopShareExpiry> expiries = DesktopShareExpiry::values();
    for (qsizetype i = 0; i < expiries.size(); ++i) {
        view.expiryLabels << expiries.at(i).label();
        if (expiries.at(i) == s.expiry())
            view.expiryIndex = int(i);
    }
    m_create->showRequest(view);
}
