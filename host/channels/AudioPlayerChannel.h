#pragma once

namespace engine {
class BinaryMessenger;
}

namespace host {

// `velmora.ai/audio_player`: registered in its place among the channels; playback is not served yet, so every
// method answers as not implemented.
class AudioPlayerChannel
{
public:
    static void registerOn(engine::BinaryMessenger *messenger);
};

} // namespace host
