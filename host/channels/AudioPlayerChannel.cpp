#include "channels/AudioPlayerChannel.h"

#include "engine/MethodChannel.h"
#include "protocol/AudioPlayer.h"

namespace host {

void AudioPlayerChannel::registerOn(engine::BinaryMessenger *messenger)
{
    engine::MethodChannel(messenger, QString::fromLatin1(protocol::audio_player::kChannel))
        .setHandler([](const engine::MethodCall &, engine::MethodResponder responder) { responder.notImplemented(); });
}

} // namespace host
