#pragma once

#include <QCoroTask>
#include <QString>

// The host's browser sign-in (`velmora.ai/auth_session`).
class AuthSessionClient
{
public:
    /// Opens address (under the backend's auth path) in the default browser and answers with the next deep link
    /// the host receives, whenever that comes ("" when the host's answer held no text). Throws HostChannelError
    /// when the host refuses the address, cannot open the browser, or a newer sign-in replaced this one.
    [[nodiscard]] static QCoro::Task<QString> start(QString address, QString callbackScheme);
};
