#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>

// The host's one audio player (`velmora.ai/audio_player`). Every operation throws HostChannelError when the host
// refuses it (an address it cannot load, no player on this platform).
class AudioPlayerClient
{
public:
    struct State
    {
        std::chrono::milliseconds position{0};
        std::chrono::milliseconds duration{0};
        bool playing = false;
    };

    /// Loads a local file path or an address; the player's state once loaded.
    [[nodiscard]] static QCoro::Task<State> load(QString url);
    [[nodiscard]] static QCoro::Task<> play();
    [[nodiscard]] static QCoro::Task<> pause();
    [[nodiscard]] static QCoro::Task<> seek(std::chrono::milliseconds position);
    [[nodiscard]] static QCoro::Task<State> state();
    /// Stops and lets the loaded audio go.
    [[nodiscard]] static QCoro::Task<> dispose();
};
