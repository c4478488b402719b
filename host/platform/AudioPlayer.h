#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace host {

// Plays one recording at a time for the recording detail pane: a local file or an address. Every operation answers
// once, later, on the UI thread; operations finish in the order they were started. The pane reads the state every
// 250 ms while it is open, so state() must stay cheap.
class AudioPlayer
{
public:
    struct State
    {
        qint64 positionMs = 0;
        qint64 durationMs = 0;
        bool isPlaying = false;
    };
    using Loaded = std::function<void(std::optional<State> state)>;
    using StateRead = std::function<void(State state)>;
    using Done = std::function<void()>;

    virtual ~AudioPlayer() = default;

    /// Closes any earlier source (also when the new one then fails), opens `url` and answers its state without
    /// starting playback; nullopt when it cannot be opened, and nothing is open afterwards.
    virtual void load(const QString &url, Loaded done) = 0;
    /// Plays from the current position; does nothing while no source is open.
    virtual void play(Done done) = 0;
    /// Pauses at the current position; does nothing while no source is open.
    virtual void pause(Done done) = 0;
    /// Moves to `positionMs` (a negative one to 0) and keeps playing or paused as it was; nothing while closed.
    virtual void seek(qint64 positionMs, Done done) = 0;
    /// Position and length in milliseconds and whether it plays; 0, 0 and false while no source is open or when the
    /// device cannot tell.
    virtual void state(StateRead done) = 0;
    /// Closes the source; another dispose does nothing.
    virtual void dispose(Done done) = 0;
};

[[nodiscard]] std::unique_ptr<AudioPlayer> createAudioPlayer();

} // namespace host
