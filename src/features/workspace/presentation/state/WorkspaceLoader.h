#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/presentation/state/WorkspaceServices.h"

#include <QCoroTask>
#include <QObject>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

class ClockTimer;
class WorkspaceState;

// Fills the open workspace's state and keeps it fresh: the opening loads, the 15 s refresh, the return to the
// foreground, the realtime change of the user's usage account, the membership poll after a payment and the
// reloads the panels and actions ask for. Every timer runs on the injectable clock; the tasks it starts are its
// own and end at their next guard when it closes or goes.
//
// A load's result is applied only when that load started after the one whose result is on screen (one sequence
// per kind of load), so a slow refresh cannot bring back a recording deleted since; a count a panel reports counts
// as newer than every load of its kind started before it. Failures keep what is on hand. After close(), and from
// the sign-out of a takeover by another desktop on, nothing is applied, and no timer, subscription, channel or
// watchdog is left running.
class WorkspaceLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRefreshInterval{15'000};
    static constexpr std::chrono::milliseconds kPollInterval{2'000};
    static constexpr std::chrono::milliseconds kAdminLimit{6'000};
    /// A poll tick as a whole: the session step may wait on the credential store, which has no limit of its own.
    static constexpr std::chrono::milliseconds kPollTickLimit{45'000};
    static constexpr int kPollTicks = 24;
    /// One reload after realtime changes as a whole, its loads awaited.
    static constexpr std::chrono::milliseconds kUsageReloadLimit{45'000};
    /// The shortest time from the start of one reload after realtime changes to the start of the next: a server
    /// that sends changes without end (107,200 in 30 s) gets one reload in this time, and the last change of a
    /// burst still gets the one after it.
    static constexpr std::chrono::milliseconds kUsageReloadSpacing{1'500};

    WorkspaceLoader(WorkspaceState *state, std::shared_ptr<WorkspaceServices> services, QObject *parent = nullptr);
    ~WorkspaceLoader() override;

    /// The opening sequence: profile, data with the membership sync, the administrator check, the device, the
    /// realtime channel, the payment-return listener, the watchdog and the refresh timer. Once.
    void open();
    /// The closing sequence; later calls do nothing.
    void close();
    [[nodiscard]] bool isOpen() const { return m_open; }
    /// Whether it still loads and applies: from opening until closed, or until another desktop took the account
    /// (the workspace stays open under the notice then, but its session is gone).
    [[nodiscard]] bool isLoading() const { return m_loading; }

    /// The data reload: the membership sync first when asked (its outcome unused), then the six loads started
    /// without awaiting them. Completes once they are started.
    [[nodiscard]] QCoro::Task<> reload(bool syncMembership = false);
    /// Reads the billing status alone (before the billing dialog opens); a failure keeps the one on hand.
    [[nodiscard]] QCoro::Task<> reloadBilling();
    /// Reloads the profile for the user of the session the client holds (the state's user without one).
    [[nodiscard]] QCoro::Task<> loadServerProfile();
    void startReload(bool syncMembership = false);
    /// (Re)starts the membership poll: one tick at once, then one every 2 s, at most 24 counted ticks.
    void startMembershipPoll();
    [[nodiscard]] bool isPolling() const { return m_pollTimer != nullptr; }
    /// Counted ticks of the poll running now (or of the last one).
    [[nodiscard]] int pollTicks() const { return m_pollCount; }
    /// Reloads started for changes of the usage account so far.
    [[nodiscard]] int usageReloads() const { return m_usageReloads; }

    /// Deletes a recording, then reloads the data; throws the service's error (nothing reloaded then).
    [[nodiscard]] QCoro::Task<> deleteRecording(QString recordingId);
    /// The user of the session the client holds now, or nothing.
    [[nodiscard]] std::optional<BackendUser> sessionUser() const { return m_services->currentUser(); }
    /// Counts the notes and share panels report after their own loads and changes.
    void reportNoteCount(int count);
    void reportLinkCount(int count);

    /// The app's life-cycle state changed; back in the foreground reloads with the membership sync.
    void onApplicationStateChanged(Qt::ApplicationState state);

Q_SIGNALS:
    /// Another desktop took the account over and the session is already cleared here: show the notice, then close.
    void signedOutElsewhere();

private:
    enum Kind { Billing, Usage, Quota, Recordings, ShareLinks, AiNotes, Profile, Product, KindCount };
    struct Sequence
    {
        quint64 started = 0;
        quint64 applied = 0;
    };

    /// countsForLoading: one of a reload's six, the first of which ends the recordings' loading state.
    template<typename T, typename Apply>
    QCoro::Task<> applyLoad(Kind kind, QCoro::Task<T> load, Apply apply, bool countsForLoading = true);
    /// The six loads of a data reload, started; each applies its own result.
    [[nodiscard]] std::vector<QCoro::Task<>> startDataLoads();
    void onUsageChanged();
    [[nodiscard]] QCoro::Task<> runUsageReloads();
    [[nodiscard]] QCoro::Task<> awaitUsageReload();
    [[nodiscard]] QCoro::Task<> loadRegisteredProduct();
    [[nodiscard]] QCoro::Task<> checkAdminAccess();
    [[nodiscard]] QCoro::Task<> runPollTick(quint64 poll);
    [[nodiscard]] QCoro::Task<> onKicked();
    void refresh(bool profile, bool data, bool sync, bool product);
    /// Stops every timer, subscription, channel and the watchdog; nothing started before is applied afterwards.
    void stopLoading();
    void pollTick();
    void stopPoll();
    void loadFinished();

    WorkspaceState *m_state;
    std::shared_ptr<WorkspaceServices> m_services;
    bool m_open = false;
    bool m_opened = false;
    bool m_loading = false;
    std::array<Sequence, KindCount> m_sequence{};
    std::unique_ptr<ClockTimer> m_refreshTimer;
    std::unique_ptr<ClockTimer> m_pollTimer;
    quint64 m_poll = 0;       // raised by every poll start; a late tick of an older poll leaves the new one alone
    int m_pollCount = 0;
    bool m_pollTickRunning = false;
    bool m_usageReloadRunning = false;
    bool m_usageReloadWaiting = false;
    int m_usageReloads = 0;
    std::unique_ptr<WorkspaceServices::Subscription> m_usageChannel;
    std::unique_ptr<WorkspaceServices::Subscription> m_paymentReturns;
    QMetaObject::Connection m_lifecycle;
    async::TaskSet m_tasks;
};
