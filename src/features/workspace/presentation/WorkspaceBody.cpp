#include "features/workspace/presentation/WorkspaceBody.h"

#include "features/workspace/presentation/WorkspaceTexts.h"
#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"
#include "features/workspace/presentation/state/RecordingDetailServices.h"
#include "features/workspace/presentation/state/WorkspaceLoader.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "features/workspace/presentation/widgets/billing/MembershipBillingDialog.h"
#include "features/workspace/presentation/widgets/legal/DesktopLegalBookPanel.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "features/workspace/profile/ProfileEditDialog.h"
#include "features/workspace/regenerate/SummaryRegenerations.h"
#include "services/UserMessage.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QHBoxLayout>
#include <QPointer>

WorkspaceBody::WorkspaceBody(BackendUser user, Exits exits, std::shared_ptr<WorkspaceServices> services,
                             QWidget *parent)
    : QWidget(parent), m_exits(std::move(exits)), m_services(services)
{
    m_state = new WorkspaceState(std::move(user), this);
    m_loader = new WorkspaceLoader(m_state, std::move(services), this);
    m_sidebar = new WorkspaceSidebar(this);
    // The services live as long as the body; the avatar drops an answer that comes after it went.
    std::weak_ptr<WorkspaceServices> pictures = m_services;
    m_sidebar->setPictureFetch([pictures](QUrl url) -> QCoro::Task<QByteArray> {
        const std::shared_ptr<WorkspaceServices> services = pictures.lock();
        if (!services)
            throw std::runtime_error("workspace closed");
        return services->fetchPicture(std::move(url));
    });
    connect(m_sidebar, &WorkspaceSidebar::sectionChosen, this, &WorkspaceBody::chooseSection);
    connect(m_sidebar, &WorkspaceSidebar::aiConnectChosen, this, &WorkspaceBody::openAiConnect);
    connect(m_sidebar, &WorkspaceSidebar::profileEditChosen, this, [this]() { m_tasks.start(editProfile()); });
    connect(m_sidebar, &WorkspaceSidebar::billingChosen, this, [this]() { m_tasks.start(showMembershipBilling()); });
    connect(m_sidebar, &WorkspaceSidebar::signOutChosen, this, [this]() { m_tasks.start(signOut()); });
    QPointer<WorkspaceBody> self = this;
    WorkspaceLoader *loader = m_loader;
    // A regeneration belongs to the workspace, not to the pane that started it: leaving the section keeps it.
    const std::shared_ptr<RecordingDetailServices> detail = m_services->recordingDetail();
    m_regenerations = std::make_shared<SummaryRegenerations>(
        [detail](json::Json lines, std::function<bool()> isCancelled, std::function<void(int)> onProgress,
                 std::optional<QString> templateId) {
            return detail->regenerate(std::move(lines), std::move(isCancelled), std::move(onProgress),
                                      std::move(templateId));
        },
        [detail](const QString &id, const DesktopRegenResult &result) {
            detail->saveSummaryOverride(id, result.summaryBlocks, result.mindmapImageBase64, result.mindmap);
        });
    m_sections = new WorkspaceSectionHost(
        m_state,
        {.onShare = [this](DesktopShareRequest r) { openShareComposer(std::move(r)); },
         .onDelete = [this](DesktopCloudRecording r) { m_tasks.start(deleteRecording(std::move(r))); },
         .onReload = [loader]() { return loader->reload(false); },
         .onNoteCount = [loader](int n) { loader->reportNoteCount(n); },
         .onLinkCount = [loader](int n) { loader->reportLinkCount(n); },
         // The share panel reports a link made from the request also when it is gone by then.
         .onShareUsed =
             [self](std::shared_ptr<const DesktopShareRequest> r) {
                 if (self)
                     self->shareUsed(std::move(r));
             },
         .onEditProfile = [this]() { return editProfile(); },
         .onLegalBook = [this]() { return showLegalBook(); },
         .onBilling = [this]() { return showMembershipBilling(); },
         .onRequestDeletion = [services = m_services]() { return services->requestAccountDeletion(); },
         .onSignOutAfterDeletion = [this]() { return signOut(); },
         .onCloseWorkspace = [this]() { closeAfterDeletion(); },
         .billing = watchedBilling(),
         .cloud = m_services->cloudBackend(),
         .recordingDetail = detail,
         .regenerations = m_regenerations},
        this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_sections, 1);

    for (auto signal : {&WorkspaceState::profileChanged, &WorkspaceState::sectionChanged,
                        &WorkspaceState::mcpFocusChanged, &WorkspaceState::pendingShareChanged,
                        &WorkspaceState::recordingsChanged, &WorkspaceState::quotaChanged,
                        &WorkspaceState::usageChanged, &WorkspaceState::billingChanged,
                        &WorkspaceState::productChanged, &WorkspaceState::countsChanged,
                        &WorkspaceState::recordingsLoadingChanged, &WorkspaceState::adminChanged})
        connect(m_state, signal, this, &WorkspaceBody::render);
    connect(m_loader, &WorkspaceLoader::signedOutElsewhere, this, [this]() { m_tasks.start(showKickNotice()); });
    render();
    m_loader->open();
}

WorkspaceBody::~WorkspaceBody()
{
    closeWorkspace();
}

void WorkspaceBody::closeWorkspace()
{
    m_loader->close();
    // Signing out or being signed out: every run is asked to stop, and nothing of them is saved.
    m_regenerations->close();
}

void WorkspaceBody::render()
{
    const WorkspaceState &s = *m_state;
    m_sidebar->setProfile(s.profile());
    m_sidebar->setCounts(int(s.recordings().size()), s.aiNoteCount(), s.shareLinkCount());
    m_sidebar->setAllowance(s.quota(), s.usage(), s.billing());
    m_sidebar->setSection(s.section());
    m_sidebar->setAdministrator(s.isAdmin());
    m_sections->render();
}

void WorkspaceBody::chooseSection(WorkspaceSection section)
{
    if (!m_loader->isOpen())
        return;
    m_state->setSection(section);
    // Also when the section was on screen already: choosing it is how the user asks for fresh data.
    m_loader->startReload(false);
}

void WorkspaceBody::openAiConnect()
{
    if (!m_loader->isOpen())
        return;
    m_state->raiseMcpFocus();
    m_state->setSection(WorkspaceSection::Settings);
}

void WorkspaceBody::openShareComposer(DesktopShareRequest request)
{
    if (!m_loader->isOpen())
        return;
    // A new object for every request, so the share panel can tell it from one it already turned into a link.
    m_state->setPendingShare(std::make_shared<const DesktopShareRequest>(std::move(request)));
    m_state->setSection(WorkspaceSection::Shares);
}

BillingServices WorkspaceBody::watchedBilling()
{
    // A payment call that came to its limit may still be carried out by the provider: the membership poll shows
    // such a change within a minute, whatever the dialog had to say meanwhile.
    QPointer<WorkspaceLoader> loader = m_loader;
    return BillingServices::watchingTimeOuts(m_services->billing(), [loader]() {
        if (loader)
            loader->startMembershipPoll();
    });
}

void WorkspaceBody::shareUsed(std::shared_ptr<const DesktopShareRequest> request)
{
    // Once a link is made from it the request is not offered again; a newer one stays.
    if (m_loader->isOpen() && request && request == m_state->pendingShare())
        m_state->setPendingShare(nullptr);
}

QCoro::Task<> WorkspaceBody::deleteRecording(DesktopCloudRecording recording)
{
    using namespace workspace_texts;
    QPointer<WorkspaceBody> self = this;
    OverlayHost *overlay = OverlayHost::of(this);
    if (!overlay)
        co_return;
    auto *confirm = new DialogCard(theme::style::RecordingDeleteCard, u(kDeleteTitle),
                                   recording.displayTitle() + u(kDeleteQuestion));
    confirm->addButton(u(kCancel), DialogCard::ButtonKind::Text, false);
    confirm->addButton(u(kDelete), DialogCard::ButtonKind::Filled, true);
    const std::optional<bool> answer = co_await overlay->ask<bool>(confirm, this);
    if (!self || !answer.value_or(false))
        co_return;
    QString failure;
    try {
        co_await self->m_loader->deleteRecording(recording.id());
    } catch (...) {
        // A declined deletion reads as the backend's own message (without the "Exception: " of its text).
        failure = UserMessage::sentence(std::current_exception(),
                                        {.unreachable = u(kNoConnection), .otherwise = u(kDeleteFailedText)})
                      .value_or(u(kDeleteFailedText));
    }
    if (!self || failure.isEmpty() || !self->m_loader->isOpen())
        co_return;
    auto *failed = new DialogCard(u(kDeleteFailed), failure);
    failed->addButton(u(kOk), DialogCard::ButtonKind::Filled, true);
    overlay->open(failed, self);
}

QCoro::Task<> WorkspaceBody::editProfile()
{
    QPointer<WorkspaceBody> self = this;
    const std::optional<DesktopAccountProfile> edited = co_await showProfileEditDialog(this, m_state->profile());
    if (!self || !edited || !self->m_loader->isOpen())
        co_return;
    self->m_state->setProfile(*edited);
    const std::optional<BackendUser> current = self->m_loader->sessionUser();
    if (!current)
        co_return;
    self->m_state->setUser(*current);
    co_await self->m_loader->loadServerProfile();
}

QCoro::Task<> WorkspaceBody::signOut()
{
    if (m_signingOut || !m_exits.signOut)
        co_return;
    m_signingOut = true;  // the sign-out runs once, however often it is clicked
    const auto action = m_exits.signOut;
    co_await action();
}

void WorkspaceBody::closeAfterDeletion()
{
    // The sign-out closes the workspace whether or not the backend's end of it worked; this is for the case
    // where it was closed already by nobody else, and does nothing twice.
    if (m_loader->isOpen() && m_exits.close)
        m_exits.close();
}

QCoro::Task<> WorkspaceBody::showKickNotice()
{
    using namespace workspace_texts;
    QPointer<WorkspaceBody> self = this;
    if (OverlayHost *overlay = OverlayHost::of(this)) {
        auto *notice = new DialogCard(u(kKickedTitle), u(kKickedText));
        notice->addButton(u(kOk), DialogCard::ButtonKind::Filled, true);
        (void)co_await overlay->ask<bool>(notice, this, {.closeOnBarrier = false, .closeOnEscape = false});
    }
    if (!self || !self->m_loader->isOpen())
        co_return;
    const auto close = self->m_exits.close;
    if (close)
        close();
}

QCoro::Task<> WorkspaceBody::showLegalBook()
{
    QPointer<WorkspaceBody> self = this;
    OverlayHost *overlay = OverlayHost::of(this);
    if (!overlay)
        co_return;
    // Window pixels, not the canvas's (inside the canvas window() is the design surface): the book takes the
    // overlay, which covers the window, less its margins on each side.
    const QSize room = overlay->size() - QSize(2 * theme::workspace::LegalBookMarginH,
                                                2 * theme::workspace::LegalBookMarginV);
    auto *book = new DesktopLegalBookPanel;
    book->setFixedSize(room.expandedTo(QSize(1, 1)));
    QPointer<QWidget> bookGuard = book;
    connect(book, &DesktopLegalBookPanel::closeChosen, book, [bookGuard]() {
        if (bookGuard)
            OverlayHost::dismiss(bookGuard);
    });
    (void)co_await overlay->ask<bool>(book, this);
    Q_UNUSED(self);
}

QCoro::Task<> WorkspaceBody::showMembershipBilling()
{
    if (m_billingOpen || !m_loader->isOpen())
        co_return;  // a double click opens one dialog
    QPointer<WorkspaceBody> self = this;
    m_billingOpen = true;
    co_await m_loader->reloadBilling();
    if (!self)
        co_return;
    OverlayHost *overlay = OverlayHost::of(self);
    if (!overlay || !self->m_loader->isOpen()) {
        self->m_billingOpen = false;
        co_return;
    }
    // The billing and usage on hand, read again just now; either may still be missing.
    auto shown = showDesktopMembershipBillingDialog(self, self->m_state->billing(), self->m_state->usage(),
                                                    self->watchedBilling());
    co_await shown;
    if (!self)
        co_return;
    self->m_billingOpen = false;
    // However it closed: a payment may have started in the browser.
    if (self->m_loader->isOpen())
        self->m_loader->startMembershipPoll();
}
