#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// The host's picture picker (`velmora.ai/profile_image`).
class ProfileImageClient
{
public:
    struct Picked
    {
        QByteArray bytes;     // empty when the host sent no byte list
        QString contentType;  // the host's type; image/jpeg when it named none
    };

    /// Lets the user choose a picture; nothing when they chose none. Throws HostChannelError when the host
    /// refuses (a file it could not read, one past the 10 MB limit, no picker).
    [[nodiscard]] static QCoro::Task<std::optional<Picked>> pick();
};
