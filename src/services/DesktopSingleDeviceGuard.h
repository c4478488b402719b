#pragma once

#include "core/async/TaskSet.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;

// One desktop per account: after a sign-in by hand this desktop's session is registered as the account's active
// one, and while the workspace is open the backend is asked every 20 s whether it still is. When another desktop
// took over, the check stops and the workspace's kick callback runs (it signs out).
class DesktopSingleDeviceGuard : public QObject
{
    Q_OBJECT
public:
    using KickCallback = std::function<QCoro::Task<>()>;

    [[nodiscard]] static DesktopSingleDeviceGuard &instance();

    /// Registers the current session as this desktop's; every failure is silent.
    [[nodiscard]] QCoro::Task<> registerThisDevice();
    /// (Re)starts the 20 s activity check; the first check comes one period after the start.
    void startWatchdog(KickCallback onKicked);
    void stop();
    [[nodiscard]] bool isWatching() const { return m_timer != nullptr; }
    /// A check (or the kick it led to) is still running.
    [[nodiscard]] bool isChecking() const { return m_checks.running() > 0; }

    /// The `session_id` claim of the current access token, or nothing.
    [[nodiscard]] static std::optional<QString> sessionId();
    /// This desktop's id from the credential store, made and stored on first use.
    [[nodiscard]] static QCoro::Task<QString> deviceId();
    [[nodiscard]] static QString deviceName();
    [[nodiscard]] static QString randomId();

    static constexpr int kCheckIntervalMs = 20'000;

    ~DesktopSingleDeviceGuard() override;

private:
    DesktopSingleDeviceGuard();
    QCoro::Task<> tick();

    std::unique_ptr<ClockTimer> m_timer;
    KickCallback m_onKicked;
    // Raised by every start and stop: a check that began under an older watch (an older sign-in) drops its answer.
    quint64 m_generation = 0;
    bool m_checkInFlight = false;
    async::TaskSet m_checks;  // the timer's checks, ending with the guard
};
