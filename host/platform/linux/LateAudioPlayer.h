#pragma once

#include "platform/AudioPlayer.h"

#include <QObject>

#include <functional>
#include <memory>

namespace host {

// The audio player the channel is served with from the start, standing in for the real one until a recording is
// first loaded. The real player (over Qt Multimedia, in a library of its own beside the program) is made then, by
// `make`: until that moment nothing of Qt Multimedia is mapped into the process nor its media back end started,
// which the window's first frame would otherwise wait for. Before it every call answers as for a closed source;
// after it every call goes to the real player. When `make` gives nothing, every load fails.
class LateAudioPlayer : public QObject, public AudioPlayer
{
public:
    using Make = std::function<std::unique_ptr<AudioPlayer>()>;

    explicit LateAudioPlayer(Make make, QObject *parent = nullptr);
    /// Makes the player from the library at `path` (no prefix or suffix needed), loaded then and kept for the life
    /// of the process; nothing when it cannot be loaded.
    [[nodiscard]] static Make fromLibrary(const QString &path);
    ~LateAudioPlayer() override;

    void load(const QString &url, Loaded done) override;
    void play(Done done) override;
    void pause(Done done) override;
    void seek(qint64 positionMs, Done done) override;
    void state(StateRead done) override;
    void dispose(Done done) override;

    /// Whether the real player has been made.
    [[nodiscard]] bool isMade() const { return bool(m_player); }

private:
    template<typename Function> void answer(Function &&function);

    Make m_make;
    std::unique_ptr<AudioPlayer> m_player;
};

} // namespace host
