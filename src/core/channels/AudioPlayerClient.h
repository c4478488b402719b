#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// The host's one audio player (`velmora.ai/audio_player`). Every operation throws HostChannelError when the host
// refuses it (an address it cannot load, no player on this platform). Numbers in answers are read leniently (an
// integer, a real cut to its whole part, a text holding an integer; anything else 0) and the playing flag counts
// only as the boolean true.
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
    /// Nothing when the host answered no state at all (not a map, or an empty one).
    [[nodiscard]] static QCoro::Task<std::optional<State>> state();
    /// Stops and lets the loaded audio go.
    [[nodiscard]] static QCoro::Task<> dispose();
};
