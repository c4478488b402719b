/*
 * Turns the app's method calls into calls on one shared audio player and sends the player's
 * results back as channel answers. The handler looks for a player first, then compares method
 * names; load and seek have their arguments unpacked by helpers before the player sees them. Apart
 * from load's argument errors, a recognised call is answered from a callback holding a copy of the
 * responder, so the answer goes out when the player runs it.
 */
#include "channels/AudioPlayerChannel.h"

#include "channels/ChannelRules.h"
#include "engine/MethodChannel.h"
#include "platform/AudioPlayer.h"
#include "protocol/AudioPlayer.h"

namespace host {

using namespace protocol::audio_player;
using channel_rules::answerError;
using channel_rules::isMethod;

namespace {

engine::Value stateMap(const AudioPlayer::State &state)
{
    engine::ValueMap map;
    map.insert(QString::fromLatin1(kPositionMs), std::int64_t(state.positionMs));
    map.insert(QString::fromLatin1(kDurationMs), std::int64_t(state.durationMs));
    map.insert(QString::fromLatin1(kIsPlaying), state.isPlaying);
    return map;
}

// "positionMs" counts only as an integer of either width; a double, a text or no map seeks to 0.
qint64 positionOf(const engine::Value &arguments)
{
    if (!arguments.isMap())
        return 0;
    const engine::Value position = arguments.toMap().value(QString::fromLatin1(kPositionMs));
    // The type is tested before the conversion and negatives are raised afterwards: 1500 stays
    // 1500, -250 becomes 0.
    return position.isInteger() ? std::max<qint64>(position.toInt(), 0) : 0;
}

void load(AudioPlayer &player, const engine::Value &arguments, engine::MethodResponder responder)
{
    if (!arguments.isMap())
        return answerError(responder, kArgumentsNotAMap);
    const engine::ValueMap map = arguments.toMap();
    const auto url = map.constFind(QString::fromLatin1(kUrl));
    // Presence is tested before type and emptiness, because a missing key and an unusable value
    // get different errors.
    if (url == map.constEnd())
        return answerError(responder, kUrlRequired);
    if (!url->isString() || url->toString().isEmpty())
        return answerError(responder, kUrlEmpty);
    // The responder is captured by copy, since the callback may run after this function has
    // returned. An empty state is how the player reports a failed load.
    player.load(url->toString(), [responder](std::optional<AudioPlayer::State> state) mutable {
        if (state)
            responder.success(stateMap(*state));
        else
            answerError(responder, kLoadFailed);
    });
}

} // namespace

void AudioPlayerChannel::registerOn(engine::BinaryMessenger *messenger, std::shared_ptr<AudioPlayer> player)
{
    engine::MethodChannel(messenger, QString::fromLatin1(kChannel))
        .setHandler([player](const engine::MethodCall &call, engine::MethodResponder responder) {
            // Shared by the four commands that return no data.
            auto answerNull = [responder]() mutable { responder.success(); };
            // Without a player even the known methods are answered as not implemented, which also
            // keeps the branches below from dereferencing null.
            if (!player) {
                responder.notImplemented();
            } else if (isMethod(call, kLoad)) {
                load(*player, call.arguments, responder);
            } else if (isMethod(call, kPlay)) {
                player->play(answerNull);
            } else if (isMethod(call, kPause)) {
                player->pause(answerNull);
            } else if (isMethod(call, kSeek)) {
                player->seek(positionOf(call.arguments), answerNull);
            } else if (isMethod(call, kState)) {
                player->state([responder](AudioPlayer::State state) mutable { responder.success(stateMap(state)); });
            } else if (isMethod(call, kDispose)) {
                player->dispose(answerNull);
            } else {
                responder.notImplemented();
            }
        });
}

} // namespace host
