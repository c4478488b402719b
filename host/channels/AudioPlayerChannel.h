#pragma once

#include <memory>

namespace engine {
class BinaryMessenger;
}

namespace host {

class AudioPlayer;

// `velmora.ai/audio_player`: the host's one audio player. "load" checks its argument before anything is closed
// ("url" a non-empty string in a map) and answers the state map after opening, or `audio_load_failed`; "seek"
// takes "positionMs" only as a 32- or 64-bit integer (anything else, and a negative one, is 0); "state" answers
// the state map; "play", "pause", "seek" and "dispose" answer null. Other methods are not implemented.
class AudioPlayerChannel
{
public:
    static void registerOn(engine::BinaryMessenger *messenger, std::shared_ptr<AudioPlayer> player);
};

} // namespace host
