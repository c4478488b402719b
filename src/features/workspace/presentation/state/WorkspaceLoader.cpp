#include "features/workspace/presentation/state/WorkspaceLoader.h"

#include "core/Clock.h"
#include "core/async/FinishedTask.h"
#include "core/async/WithinLimit.h"
#include "features/workspace/presentation/state/WorkspaceState.h"

#include <QGuiApplication>
#include <QPointer>

WorkspaceLoader::WorkspaceLoader(WorkspaceState *state, std::shared_ptr<WorkspaceServices> services, QObject *parent)
    : QObject(parent), m_state(state), m_services(std::move(services))
{
}

WorkspaceLoader::~WorkspaceLoader()
{
    close();
}

void WorkspaceLoader::open()
{
    if (m_opened)
        return;
    m_opened = true;
    m_open = true;
    m_loading = true;
    if (qGuiApp)
        m_lifecycle = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                              &WorkspaceLoader::onApplicationStateChanged);
    m_tasks.start(loadServerProfile());
    startReload(true);
    m_tasks.start(checkAdminAccess());
    m_tasks.start(loadRegisteredProduct());
    // The payload is not read: the reload asks for the row as it is now.
    m_usageChannel = m_services->watchUsageAccount(m_state->screenUser().id, [this]() { onUsageChanged(); });
    m_paymentReturns = m_services->watchPaymentReturns([this]() { startMembershipPoll(); });
    QPointer<WorkspaceLoader> self = this;
    m_services->startWatchdog([self]() -> QCoro::Task<> {
        if (self)
            return self->onKicked();
        return async::finishedTask();
    });
    m_refreshTimer = Clock::instance().startTimer(kRefreshInterval, true, this,
                                                  [this]() { refresh(true, true, false, true); });
}

void WorkspaceLoader::close()
{
    if (!m_open)
        return;
    m_open = false;
    stopLoading();
}

void WorkspaceLoader::stopLoading()
{
    m_loading = false;
    disconnect(m_lifecycle);
    m_services->stopWatchdog();
    m_refreshTimer.reset();
    stopPoll();
    m_paymentReturns.reset();
    m_usageChannel.reset();
}

void WorkspaceLoader::refresh(bool profile, bool data, bool sync, bool product)
{
    if (!m_loading)
        return;
    if (profile)
        m_tasks.start(loadServerProfile());
    if (data)
        startReload(sync);
    if (product)
        m_tasks.start(loadRegisteredProduct());
}

void WorkspaceLoader::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        refresh(true, true, true, true);
}

void WorkspaceLoader::startReload(bool syncMembership)
{
    if (m_loading)
        m_tasks.start(reload(syncMembership));
}

QCoro::Task<> WorkspaceLoader::reload(bool syncMembership)
{
    if (!m_loading)
        co_return;
    QPointer<WorkspaceLoader> self = this;
    if (syncMembership) {
        try {
            (void)co_await m_services->syncMembership();
        } catch (...) {
            // The sync only nudges the backend to read the payment provider; the loads below show what it holds.
        }
        if (!self || !self->m_loading)
            co_return;
    }
    for (QCoro::Task<> &load : startDataLoads())
        m_tasks.start(std::move(load));
}

std::vector<QCoro::Task<>> WorkspaceLoader::startDataLoads()
{
    WorkspaceState *state = m_state;
    std::vector<QCoro::Task<>> loads;
    loads.push_back(applyLoad(Billing, m_services->fetchMembershipBillingStatus(),
                              [state](DesktopMembershipBillingStatus v) { state->setBilling(std::move(v)); }));
    loads.push_back(applyLoad(Usage, m_services->fetchAiUsageStatus(),
                              [state](DesktopAiUsageStatus v) { state->setUsage(std::move(v)); }));
    loads.push_back(applyLoad(Quota, m_services->fetchQuota(),
                              [state](std::optional<DesktopCloudStorageQuota> v) { state->setQuota(std::move(v)); }));
    loads.push_back(applyLoad(Recordings, m_services->fetchActiveRecordings(),
                              [state](QList<DesktopCloudRecording> v) { state->setRecordings(std::move(v)); }));
    loads.push_back(applyLoad(ShareLinks, m_services->fetchShareLinks(),
                              [state](const QList<DesktopShareLink> &v) { state->setShareLinkCount(int(v.size())); }));
    loads.push_back(applyLoad(AiNotes, m_services->fetchAiNotes(),
                              [state](const QList<DesktopStoredAiNote> &v) { state->setAiNoteCount(int(v.size())); }));
    return loads;
}

void WorkspaceLoader::onUsageChanged()
{
    if (!m_open)
        return;
    // A burst of changes (a server replaying thousands) is served by one reload running and one waiting: a change
    // that comes while one runs is seen by the waiting one, which starts after it.
    if (m_usageReloadRunning) {
        m_usageReloadWaiting = true;
        return;
    }
    m_usageReloadRunning = true;
    m_tasks.start(runUsageReloads());
}

QCoro::Task<> WorkspaceLoader::runUsageReloads()
{
    QPointer<WorkspaceLoader> self = this;
    do {
        m_usageReloadWaiting = false;
        ++m_usageReloads;
        const qint64 started = Clock::instance().nowMs();
        // Every load ends within its own limit; this one only keeps a session step that never ends from
        // stopping the reloads for good.
        auto reloading = awaitUsageReload();
        auto limited = async::withinLimit(std::move(reloading), kUsageReloadLimit);
        (void)co_await limited;
        if (!self || !self->m_open)
            co_return;
        // Changes came meanwhile: the next reload serves them all, once the spacing from this one's start is
        // over, and it reads what the account holds then.
        const qint64 spacing = qint64(kUsageReloadSpacing.count()) - (Clock::instance().nowMs() - started);
        if (m_usageReloadWaiting && spacing > 0) {
            co_await Clock::instance().delay(std::chrono::milliseconds(spacing));
            if (!self || !self->m_open)
                co_return;
        }
    } while (m_usageReloadWaiting);
    m_usageReloadRunning = false;
}

QCoro::Task<> WorkspaceLoader::awaitUsageReload()
{
    std::vector<QCoro::Task<>> loads = startDataLoads();
    QCoro::Task<> product = loadRegisteredProduct();
    for (QCoro::Task<> &load : loads)
        co_await std::move(load);
    co_await std::move(product);
}

template<typename T, typename Apply>
QCoro::Task<> WorkspaceLoader::applyLoad(Kind kind, QCoro::Task<T> load, Apply apply, bool countsForLoading)
{
    QPointer<WorkspaceLoader> self = this;
    const quint64 ticket = ++m_sequence[kind].started;
    std::optional<T> value;
    try {
        T result = co_await std::move(load);
        value.emplace(std::move(result));
    } catch (...) {
        // A background load keeps the value on hand.
    }
    if (!self || !self->m_loading)
        co_return;
    if (value && ticket > self->m_sequence[kind].applied) {
        self->m_sequence[kind].applied = ticket;
        apply(std::move(*value));
    }
    if (countsForLoading)
        self->loadFinished();
}

QCoro::Task<> WorkspaceLoader::reloadBilling()
{
    if (!m_loading)
        co_return;
    WorkspaceState *state = m_state;
    co_await applyLoad(
        Billing, m_services->fetchMembershipBillingStatus(),
        [state](DesktopMembershipBillingStatus v) { state->setBilling(std::move(v)); }, false);
}

void WorkspaceLoader::loadFinished()
{
    m_state->setRecordingsLoaded();
}

QCoro::Task<> WorkspaceLoader::loadServerProfile()
{
    if (!m_loading)
        co_return;
    QPointer<WorkspaceLoader> self = this;
    const BackendUser user = m_services->currentUser().value_or(m_state->user());
    const quint64 ticket = ++m_sequence[Profile].started;
    std::optional<json::Json> row;
    try {
        row = co_await m_services->fetchUserProfile(user);
    } catch (...) {
        co_return;  // the profile on hand stays
    }
    if (!self || !self->m_loading || ticket <= self->m_sequence[Profile].applied)
        co_return;
    self->m_sequence[Profile].applied = ticket;
    self->m_state->setProfile(DesktopAccountProfile::fromUser(user, row));
}

QCoro::Task<> WorkspaceLoader::loadRegisteredProduct()
{
    if (!m_loading)
        co_return;
    QPointer<WorkspaceLoader> self = this;
    const quint64 ticket = ++m_sequence[Product].started;
    std::optional<std::optional<DesktopRegisteredProduct>> answer;
    try {
        std::optional<DesktopRegisteredProduct> product = co_await m_services->fetchRegisteredProduct();
        answer.emplace(std::move(product));
    } catch (...) {
        // The device on hand stays; it is no longer loading either way.
    }
    if (!self || !self->m_loading)
        co_return;
    if (answer && ticket > self->m_sequence[Product].applied) {
        self->m_sequence[Product].applied = ticket;
        self->m_state->setProduct(std::move(*answer));
    } else {
        self->m_state->setProductLoaded();
    }
}

QCoro::Task<> WorkspaceLoader::checkAdminAccess()
{
    QPointer<WorkspaceLoader> self = this;
    bool admin = false;
    try {
        const std::optional<json::Json> answer = co_await async::withinLimit(m_services->isAdmin(), kAdminLimit);
        // Only the JSON boolean true: the text "true", 1 or null leave the directory hidden.
        admin = answer && answer->is_boolean() && answer->get<bool>();
    } catch (...) {
        admin = false;  // a failed check hides the directory, as a "no" does
    }
    if (!self || !self->m_loading)
        co_return;
    self->m_state->setAdmin(admin);
}

void WorkspaceLoader::startMembershipPoll()
{
    if (!m_loading)
        return;
    m_pollTimer.reset();
    ++m_poll;
    m_pollCount = 0;
    // The timer stands before the first tick runs, so a tick that ends at once can stop it.
    m_pollTimer = Clock::instance().startTimer(kPollInterval, true, this, [this]() { pollTick(); });
    pollTick();
}

void WorkspaceLoader::pollTick()
{
    if (!m_loading || m_pollTickRunning)
        return;  // a skipped tick does not count
    m_pollTickRunning = true;
    ++m_pollCount;
    m_tasks.start(runPollTick(m_poll));
}

QCoro::Task<> WorkspaceLoader::runPollTick(quint64 poll)
{
    QPointer<WorkspaceLoader> self = this;
    bool completed = false;
    try {
        const std::optional<std::monostate> done = co_await async::withinLimit(reload(true), kPollTickLimit);
        completed = done.has_value();
    } catch (...) {
        completed = false;  // a failed tick is counted as one that did not complete; the poll goes on
    }
    if (!self)
        co_return;
    self->m_pollTickRunning = false;
    if (!completed || poll != self->m_poll)
        co_return;  // a failed or timed-out tick ends without the stop test; an older poll's tick leaves the new one
    if (!self->m_loading || self->m_state->membershipKnownActive() || self->m_pollCount >= kPollTicks)
        self->stopPoll();
}

void WorkspaceLoader::stopPoll()
{
    m_pollTimer.reset();
}

QCoro::Task<> WorkspaceLoader::deleteRecording(QString recordingId)
{
    QPointer<WorkspaceLoader> self = this;
    co_await m_services->deleteRecording(recordingId);
    if (!self || !self->m_loading)
        co_return;
    co_await self->reload(false);
}

void WorkspaceLoader::reportNoteCount(int count)
{
    if (!m_loading)
        return;
    m_sequence[AiNotes].applied = m_sequence[AiNotes].started;
    m_state->setAiNoteCount(count);
}

void WorkspaceLoader::reportLinkCount(int count)
{
    if (!m_loading)
        return;
    m_sequence[ShareLinks].applied = m_sequence[ShareLinks].started;
    m_state->setShareLinkCount(count);
}

QCoro::Task<> WorkspaceLoader::onKicked()
{
    QPointer<WorkspaceLoader> self = this;
    if (!m_loading)
        co_return;
    // The session goes now: whatever is read from here on reads without one, and an empty answer would empty the
    // list behind the notice. The workspace stays open (under the notice) but loads and applies nothing more.
    stopLoading();
    try {
        co_await m_services->signOut();
    } catch (...) {
        // The local session is gone already; a workspace without one must not stay open.
    }
    if (!self || !self->m_open)
        co_return;
    Q_EMIT self->signedOutElsewhere();
}
