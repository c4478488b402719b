/*
 * Ties one desktop to the signed-in account through two backend calls: one registers the current
 * session with a device id and name, the other asks whether that session is still active. The
 * session id is read from the access token each time, the device id from the credential store. A
 * repeating timer drives the check; a generation number and an in-flight flag decide which checks
 * run and which answers count.
 */
#include "services/DesktopSingleDeviceGuard.h"

#include "core/AppConstants.h"
#include "core/Clock.h"
#include "core/HostChannels.h"
#include "core/Utf8.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSysInfo>

namespace {

engine::ValueMap deviceKeyArgs()
{
    engine::ValueMap args;
    args.insert(u("key"), u(app_constants::kDeviceIdKey));
    return args;
}

} // namespace

DesktopSingleDeviceGuard::DesktopSingleDeviceGuard() = default;
DesktopSingleDeviceGuard::~DesktopSingleDeviceGuard() = default;

DesktopSingleDeviceGuard &DesktopSingleDeviceGuard::instance()
{
    static DesktopSingleDeviceGuard guard;
    return guard;
}

std::optional<QString> DesktopSingleDeviceGuard::sessionId()
{
    const auto &session = DesktopAuthService::client().currentSession();
    if (!session || session->accessToken.isEmpty())
        return std::nullopt;
    const auto claim = Session::tokenClaim(session->accessToken, "session_id");
    if (!claim || claim->is_null())
        return std::nullopt;
    return json::text(*claim);
}

QString DesktopSingleDeviceGuard::randomId()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit values fill the 16 bytes exactly and become 32 hex characters; the fill count
    // must change with the byte count.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

QString DesktopSingleDeviceGuard::deviceName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("windows") : name;
}

QCoro::Task<QString> DesktopSingleDeviceGuard::deviceId()
{
    const auto channel = host_channels::channel(app_constants::kKeychainChannel);
    const auto read = co_await channel.invoke(u("read"), deviceKeyArgs());
    if (read.isSuccess() && read.value().isString() && !read.value().toString().isEmpty())
        co_return read.value().toString();
    // A failed read, a non-string and an empty value all end here with a new id. The write's
    // result is ignored, so an id that could not be stored still serves this call.
    const QString id = randomId();
    engine::ValueMap args = deviceKeyArgs();
    args.insert(u("value"), id);
    (void)co_await channel.invoke(u("write"), std::move(args));
    co_return id;
}

QCoro::Task<> DesktopSingleDeviceGuard::registerThisDevice()
{
    const std::optional<QString> session = sessionId();
    if (!session)
        co_return;
    try {
        const QString id = co_await deviceId();
        json::Json params = json::Json::object();
        params["p_device_id"] = id.toStdString();
        params["p_device_name"] = deviceName().toStdString();
        params["p_platform"] = app_constants::kPlatform;
        params["p_session_id"] = session->toStdString();
        (void)co_await DesktopAuthService::client().rpc(u("desktop_device_register"), params);
    } catch (...) {
        // A desktop that could not register is simply not guarded; the sign-in goes on.
    }
}

void DesktopSingleDeviceGuard::startWatchdog(KickCallback onKicked)
{
    stop();
    m_onKicked = std::move(onKicked);
    m_timer = Clock::instance().startTimer(std::chrono::milliseconds(kCheckIntervalMs), true, this,
                                           [this]() { (void)tick(); });
}

void DesktopSingleDeviceGuard::stop()
{
    // Raised even when no timer runs. If a check starts at generation 4, a stop makes it 5 and the
    // answer arriving afterwards is dropped.
    ++m_generation;
    m_timer.reset();
}

QCoro::Task<> DesktopSingleDeviceGuard::tick()
{
    // One check at a time: a backend slower than the period must not pile checks up, nor run the kick twice.
    if (m_checkInFlight)
        co_return;
    const std::optional<QString> session = sessionId();
    if (!session)
        co_return;
    const quint64 generation = m_generation;
    m_checkInFlight = true;
    bool replaced = false;
    try {
        json::Json params = json::Json::object();
        params["p_session_id"] = session->toStdString();
        const json::Json answer = co_await DesktopAuthService::client().rpc(u("desktop_device_is_active"), params);
        // Only a boolean false together with the reason "replaced" counts; {"active": false}
        // alone, or with another reason, starts no kick.
        replaced = answer.is_object() && json::at(answer, "active").is_boolean() && !json::at(answer, "active").get<bool>() &&
                   json::at(answer, "reason").is_string() && json::textAt(answer, "reason") == QLatin1String("replaced");
    } catch (...) {
        // The next tick tries again.
    }
    // Reached after a failed call too; left set, it would end every later tick at the first test.
    m_checkInFlight = false;
    // An answer about an older watch, or about a session that is no longer the current one, is dropped.
    if (!replaced || generation != m_generation || sessionId() != session)
        co_return;
    // Copied before the await, so a startWatchdog during the kick can replace m_onKicked without
    // destroying the callback that is running.
    KickCallback kick = m_onKicked;
    stop();
    if (!kick)
        co_return;
    try {
        co_await kick();
    } catch (...) {
    }
}
