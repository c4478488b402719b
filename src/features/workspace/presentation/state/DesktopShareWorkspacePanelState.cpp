#include "features/workspace/presentation/state/DesktopShareWorkspacePanelState.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/share/ShareTexts.h"
#include "services/UserMessage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

constexpr qsizetype kMaxShownMessage = 120;
// A timer is armed at most this far ahead; it arms itself again when it fires before the link's end.
constexpr std::chrono::milliseconds kLongestTimer = std::chrono::hours(24);

void copyToClipboard(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

// Whether a change ended without an error: stopping and deleting say the same whatever went wrong.
QCoro::Task<bool> succeeds(QCoro::Task<> change)
{
    try {
        co_await std::move(change);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

} // namespace

DesktopShareWorkspacePanelState::DesktopShareWorkspacePanelState(CloudBackend backend, Dialogs dialogs, Gone gone,
                                                                 QObject *parent)
    : QObject(parent), m_service(std::move(backend)), m_dialogs(std::move(dialogs)), m_gone(std::move(gone))
{ }

DesktopShareWorkspacePanelState::~DesktopShareWorkspacePanelState() = default;

void DesktopShareWorkspacePanelState::setInputs(Inputs inputs)
{
    const Request handed = inputs.pendingRequest;
    m_inputs = std::move(inputs);
    const bool first = !m_opened;
    m_opened = true;
    const bool another = handed && handed != m_handed;
    m_handed = handed;
    if (first) {
        if (handed)
            takeRequest(handed, true, defaultScope(handed.get()));
        else
            m_scope = defaultScope(nullptr);
        if (m_inputs.keptLinks) {
            m_links = *m_inputs.keptLinks;
            m_listRead = true;
            if (!m_pending && !m_links.isEmpty())
                m_selectedId = m_links.first().id();
            ++m_linksRevision;
            armExpiryTimer();
        }
        // From the event loop, not from inside the construction: an answer at hand would otherwise report the
        // count to the workspace while it is still placing this panel.
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (isOpen())
                    m_tasks.start(load());
            },
            Qt::QueuedConnection);
        return;
    }
    if (!another || !isOpen())
        return;
    takeRequest(handed, true, defaultScope(handed.get()));
    m_selectedId.reset();
    emit changed();
}

std::optional<DesktopShareLink> DesktopShareWorkspacePanelState::selectedLink() const
{
    if (m_links.isEmpty())
        return std::nullopt;
    if (!m_selectedId)
        return m_pending ? std::nullopt : std::optional(m_links.first());
    for (const DesktopShareLink &link : m_links)
        if (link.id() == *m_selectedId)
            return link;
    return m_links.first();
}

QList<DesktopShareScope> DesktopShareWorkspacePanelState::offeredScopes() const
{
    if (m_pending && m_pending->sourceType() == DesktopShareSourceType::recording && !m_pending->hasAiResult())
        return {DesktopShareScope::full};
    return DesktopShareScope::values();
}

void DesktopShareWorkspacePanelState::selectLink(const QString &linkId)
{
    if (!isOpen())
        return;
    const auto it = std::find_if(m_links.cbegin(), m_links.cend(),
                                 [&](const DesktopShareLink &link) { return link.id() == linkId; });
    if (it == m_links.cend())
        return;
    m_selectedId = linkId;
    if (it->isActive()) {
        m_pending.reset();
        m_pendingFromWorkspace = false;
    } else {
        // The create panel offers the stopped or expired link's source again, in the link's scope.
        takeRequest(std::make_shared<const DesktopShareRequest>(requestFromLink(*it)), false, it->shareScope());
    }
    emit changed();
}

void DesktopShareWorkspacePanelState::chooseScope(DesktopShareScope scope)
{
    if (!isOpen() || scope == m_scope)
        return;
    m_scope = scope;
    emit changed();
}

void DesktopShareWorkspacePanelState::chooseExpiry(DesktopShareExpiry expiry)
{
    if (!isOpen() || expiry == m_expiry)
        return;
    m_expiry = expiry;
    emit changed();
}

void DesktopShareWorkspacePanelState::createShareLink()
{
    if (!isOpen() || !m_pending || m_busy)
        return;
    // The lifetime counts from the press, not from when the chip was chosen.
    m_tasks.start(make(m_pending, m_pendingFromWorkspace, m_expiry.expiresAt(), m_scope, false));
}

void DesktopShareWorkspacePanelState::createAgain(const DesktopShareLink &link)
{
    if (!isOpen() || m_busy)
        return;
    // Seven days, whatever the create panel has chosen for the pending request.
    m_tasks.start(make(std::make_shared<const DesktopShareRequest>(requestFromLink(link)), false,
                       DesktopShareExpiry(DesktopShareExpiry::sevenDays).expiresAt(), link.shareScope(), true));
}

void DesktopShareWorkspacePanelState::revokeLink(const DesktopShareLink &link)
{
    // A second press while the first stop is on its way would fail at the backend and say so after a success.
    if (!isOpen() || m_stopping.contains(link.id()))
        return;
    m_tasks.start(revoke(link));
}

void DesktopShareWorkspacePanelState::deleteLink(const DesktopShareLink &link)
{
    if (isOpen())
        m_tasks.start(remove(link));
}

void DesktopShareWorkspacePanelState::copyLink(const DesktopShareLink &link)
{
    if (!isOpen())
        return;
    copyToClipboard(link.shareUrl());
    m_tasks.start(inform(share_texts::copied(), link.shareUrl()));
}

DesktopShareScope DesktopShareWorkspacePanelState::defaultScope(const DesktopShareRequest *request)
{
    if (!request)
        return DesktopShareScope::summary;
    if (request->sourceType() != DesktopShareSourceType::aiNote && request->hasAiResult())
        return DesktopShareScope::transcriptSummary;
    return DesktopShareScope::full;
}

QString DesktopShareWorkspacePanelState::scopeLabel(const DesktopShareLink &link)
{
    if (link.isReport())
        return share_texts::report();
    if (link.sourceType() == DesktopShareSourceType::recording && link.shareScope() == DesktopShareScope::full)
        return share_texts::voice();
    return link.shareScope().label();
}

QString DesktopShareWorkspacePanelState::scopeLabel(const DesktopShareRequest &request, DesktopShareScope scope)
{
    if (scope == DesktopShareScope::full && request.sourceType() == DesktopShareSourceType::recording
        && !request.hasAiResult())
        return share_texts::voice();
    return scope.label();
}

DesktopShareRequest DesktopShareWorkspacePanelState::requestFromLink(const DesktopShareLink &link)
{
    DesktopShareRequest::Fields f;
    f.sourceType = link.sourceType();
    f.sourceId = link.sourceId();
    f.title = link.title();
    f.subtitle = link.sourceType().label() + share_texts::separator() + scopeLabel(link);
    f.hasAiResult = link.sourceType() == DesktopShareSourceType::aiNote || link.shareScope() != DesktopShareScope::full;
    return DesktopShareRequest(std::move(f));
}

QString DesktopShareWorkspacePanelState::formatDateTime(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

QString DesktopShareWorkspacePanelState::formatExpiry(const DesktopShareLink &link)
{
    return link.expiresAt() ? formatDateTime(*link.expiresAt()) : share_texts::unlimited();
}

QString DesktopShareWorkspacePanelState::creationFailureText(std::exception_ptr error)
{
    // Only the backend's own refusal is worded for the user; a network failure or a time-out carries the client's
    // English, which never reaches the dialog.
    const UserMessage::Failure failure = UserMessage::classify(std::move(error));
    if (failure.cause != UserMessage::Cause::Declined)
        return share_texts::tryLater();
    QString text = failure.message;
    const qsizetype prefix = text.indexOf(QLatin1String("Exception: "));
    if (prefix >= 0)
        text.remove(prefix, qsizetype(sizeof("Exception: ") - 1));
    text = text.trimmed();
    if (text.isEmpty() || text.size() > kMaxShownMessage)
        return share_texts::tryLater();
    return text;
}

void DesktopShareWorkspacePanelState::takeRequest(Request request, bool fromWorkspace, DesktopShareScope scope)
{
    m_pending = std::move(request);
    m_pendingFromWorkspace = fromWorkspace;
    m_scope = scope;
}

void DesktopShareWorkspacePanelState::putOnTop(const DesktopShareLink &link)
{
    m_links.prepend(link);
    m_selectedId = link.id();
    listChanged();
}

void DesktopShareWorkspacePanelState::reload()
{
    if (m_inputs.onReload)
        m_tasks.start(m_inputs.onReload());
}

void DesktopShareWorkspacePanelState::reportCount()
{
    if (m_inputs.onLinkCount)
        m_inputs.onLinkCount(int(m_links.size()));
}

void DesktopShareWorkspacePanelState::listChanged()
{
    ++m_linksRevision;
    armExpiryTimer();
    if (m_inputs.onLinksKept)
        m_inputs.onLinksKept(m_links);
}

void DesktopShareWorkspacePanelState::armExpiryTimer()
{
    // A link turns "만료됨" when the clock passes its end, without a call: redraw then.
    m_expiryTimer.reset();
    const qint64 now = Clock::instance().nowMs();
    std::optional<qint64> next;
    for (const DesktopShareLink &link : m_links)
        if (link.expiresAt() && link.status() != QLatin1String("revoked")) {
            const qint64 end = link.expiresAt()->toMSecsSinceEpoch();
            if (end >= now && (!next || end < *next))
                next = end;
        }
    if (!next || !isOpen())
        return;
    // Past the end by a millisecond: isExpired holds from the first moment after it.
    const auto wait = std::min(std::chrono::milliseconds(*next - now + 1), kLongestTimer);
    m_expiryTimer = Clock::instance().startTimer(wait, false, this, [this]() {
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (!isOpen())
                    return;
                ++m_linksRevision;
                armExpiryTimer();
                emit changed();
            },
            Qt::QueuedConnection);
    });
}

void DesktopShareWorkspacePanelState::loadLinks()
{
    if (isOpen() && !m_loading)
        m_tasks.start(load());
}

QCoro::Task<> DesktopShareWorkspacePanelState::load()
{
    QPointer self = this;
    m_loading = true;
    emit changed();
    std::optional<QList<DesktopShareLink>> fetched;
    try {
        QList<DesktopShareLink> links = co_await m_service.fetchShareLinks();
        fetched.emplace(std::move(links));
    } catch (...) {
        // A failed load keeps the list as it was and the loading text goes away; without any list, the list says
        // it could not be read.
    }
    if (!self || !self->isOpen())
        co_return;
    m_listFailed = !fetched && !m_listRead;
    if (fetched) {
        m_links = std::move(*fetched);
        m_listRead = true;
        if (!m_pending && !m_selectedId && !m_links.isEmpty())
            m_selectedId = m_links.first().id();
        listChanged();
    }
    m_loading = false;
    emit changed();
    if (fetched)
        reportCount();
}

QCoro::Task<> DesktopShareWorkspacePanelState::make(Request request, bool fromWorkspace,
                                                    std::optional<QDateTime> expiresAt, DesktopShareScope scope,
                                                    bool again)
{
    QPointer self = this;
    const Request offered = m_pending;
    const auto onUsed = m_inputs.onRequestUsed;
    m_busy = true;
    emit changed();

    std::exception_ptr failure;
    std::optional<DesktopShareLink> made;
    try {
        const DesktopShareLink link = co_await m_service.createShareLink(expiresAt, *request, scope);
        copyToClipboard(link.shareUrl());
        // The link exists whether or not the panel is still there: the workspace must not offer it again.
        if (fromWorkspace && onUsed)
            onUsed(request);
        made = link;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->isOpen())
        co_return;
    // The request has ended: the create button rests again before the outcome is told over it.
    m_busy = false;
    if (made) {
        putOnTop(*made);
        // A request the workspace handed meanwhile stays.
        if (m_pending == offered) {
            m_pending.reset();
            m_pendingFromWorkspace = false;
        }
        emit changed();
        // Sharing again leaves the count to the workspace's reload.
        if (!again)
            reportCount();
        reload();
        // (if and else rather than one co_await of a conditional: GCC 12 destroys such a temporary task twice)
        if (again)
            co_await inform(share_texts::sharedAgain(), share_texts::sharedAgainText());
        else
            co_await inform(share_texts::created(), share_texts::createdText());
        co_return;
    }
    emit changed();
    // Only a creation shows the backend's own words.
    if (again)
        co_await inform(share_texts::shareAgainFailed(), share_texts::tryLater());
    else
        co_await inform(share_texts::createFailed(), creationFailureText(failure));
}

QCoro::Task<> DesktopShareWorkspacePanelState::revoke(DesktopShareLink link)
{
    QPointer self = this;
    const QString id = link.id();
    m_stopping.insert(id);
    emit changed();
    const bool failed = !co_await succeeds(m_service.revokeShareLink(id));
    if (!self || !self->isOpen())
        co_return;
    m_stopping.remove(id);
    if (failed) {
        emit changed();
        co_await inform(share_texts::stopFailed(), share_texts::tryLater());
        co_return;
    }
    const auto it = std::find_if(m_links.begin(), m_links.end(), [&](const DesktopShareLink &l) { return l.id() == id; });
    // Deleted meanwhile: the stop changes nothing else.
    if (it != m_links.end()) {
        *it = it->copyWithStatus(QStringLiteral("revoked"));
        m_selectedId = id;
        takeRequest(std::make_shared<const DesktopShareRequest>(requestFromLink(*it)), false, it->shareScope());
        listChanged();
    }
    emit changed();
    reload();
}

QCoro::Task<> DesktopShareWorkspacePanelState::remove(DesktopShareLink link)
{
    QPointer self = this;
    const QString id = link.id();
    const auto confirm = m_dialogs.confirmDeletion;
    if (!confirm)
        co_return;
    const bool yes = co_await confirm(share_texts::deleteTitle(), link.title(), share_texts::deleteQuestion());
    if (!yes || !self || !self->isOpen())
        co_return;
    const bool failed = !co_await succeeds(m_service.deleteShareLink(id));
    if (!self || !self->isOpen())
        co_return;
    if (failed) {
        co_await inform(share_texts::deleteFailed(), share_texts::tryLater());
        co_return;
    }
    const qsizetype removed = m_links.removeIf([&](const DesktopShareLink &l) { return l.id() == id; });
    // Deleted meanwhile (twice, or gone from a newer load): the selection stays.
    if (removed > 0) {
        if (m_links.isEmpty())
            m_selectedId.reset();
        else
            m_selectedId = m_links.first().id();
        listChanged();
        emit changed();
    }
    reportCount();
    reload();
}

QCoro::Task<> DesktopShareWorkspacePanelState::inform(QString title, QString message)
{
    if (!isOpen() || !m_dialogs.inform)
        co_return;
    const auto show = m_dialogs.inform;
    co_await show(std::move(title), std::move(message));
}
