#pragma once

#include <QString>

namespace protocol {

// An error a host channel answers with: a code the app tells errors apart by, and a message (UTF-8) that the app
// shows or logs as it stands. Errors carry null details.
struct ChannelError
{
    const char *code;
    const char *message;

    [[nodiscard]] QString codeText() const { return QString::fromLatin1(code); }
    [[nodiscard]] QString messageText() const { return QString::fromUtf8(message); }
};

} // namespace protocol
