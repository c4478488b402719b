/*
 * Turns each player operation into one method call on the audio channel. They all go through
 * call(), which throws when the host refuses or does not implement the method; load() and state()
 * then read the answer with stateOf(), where an unreadable number becomes 0 instead of an error.
 * The player's state stays with the host, and nothing is kept here between calls.
 */
#include "core/channels/AudioPlayerClient.h"

#include "core/channels/HostMessenger.h"
#include "protocol/AudioPlayer.h"

#include <cmath>

namespace audio = protocol::audio_player;

namespace {

// An integer as it is, another number cut to its whole part, a text read as an integer; anything else is 0.
std::chrono::milliseconds millisecondsAt(const engine::ValueMap &map, const char *key)
{
    const engine::Value value = map.value(QString::fromLatin1(key));
    if (value.isInteger())
        return std::chrono::milliseconds(value.toInt());
    if (value.isDouble()) {
        // Cuts toward zero: 1234.9 gives 1234 and -0.5 gives 0.
        const double number = std::trunc(value.toDouble());
        // NaN and values past the 64-bit range have no whole part to keep.
        if (std::isfinite(number) && std::abs(number) < 9.2e18)
            return std::chrono::milliseconds(qint64(number));
        return std::chrono::milliseconds(0);
    }
    if (value.isString()) {
        bool ok = false;
        // Whole numbers in base 10 only: " 1500 " gives 1500, while "12.5" does not parse and
        // gives 0.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return std::chrono::milliseconds(ok ? number : 0);
    }
    return std::chrono::milliseconds(0);
}

AudioPlayerClient::State stateOf(const engine::Value &value)
{
    const engine::ValueMap map = value.toMap();
    const engine::Value playing = map.value(QString::fromLatin1(audio::kIsPlaying));
    return {millisecondsAt(map, audio::kPositionMs), millisecondsAt(map, audio::kDurationMs),
            playing.isBool() && playing.toBool()};
}

// The answer is checked here, so operations that ignore its value, such as play(), still pass a
// refusal on as an exception.
QCoro::Task<engine::Value> call(const char *method, engine::Value arguments = {})
{
    const auto result =
        co_await HostMessenger::channel(audio::kChannel).invoke(QString::fromLatin1(method), std::move(arguments));
    co_return HostMessenger::valueOrThrow(result);
}

} // namespace

QCoro::Task<AudioPlayerClient::State> AudioPlayerClient::load(QString url)
{
    engine::ValueMap args;
    args.insert(QString::fromLatin1(audio::kUrl), url);
    const engine::Value answer = co_await call(audio::kLoad, std::move(args));
    co_return stateOf(answer);
}

QCoro::Task<> AudioPlayerClient::play()
{
    co_await call(audio::kPlay);
}

QCoro::Task<> AudioPlayerClient::pause()
{
    co_await call(audio::kPause);
}

QCoro::Task<> AudioPlayerClient::seek(std::chrono::milliseconds position)
{
    engine::ValueMap args;
    args.insert(QString::fromLatin1(audio::kPositionMs), std::int64_t(position.count()));
    co_await call(audio::kSeek, std::move(args));
}

QCoro::Task<std::optional<AudioPlayerClient::State>> AudioPlayerClient::state()
{
    const engine::Value answer = co_await call(audio::kState);
    // Tested before stateOf(), which would read an empty map as a stopped player at 0 and hide
    // that no state came.
    if (!answer.isMap() || answer.toMap().isEmpty())
        co_return std::nullopt;
    co_return stateOf(answer);
}

QCoro::Task<> AudioPlayerClient::dispose()
{
    co_await call(audio::kDispose);
}
