#pragma once

#include "protocol/ChannelError.h"

// `velmora.ai/audio_player`: the host's one audio player. "load" and "state" answer the state map (kPositionMs and
// kDurationMs as 64-bit integers, kIsPlaying as a bool); the other methods answer null.
namespace protocol::audio_player {

inline constexpr char kChannel[] = "velmora.ai/audio_player";

inline constexpr char kLoad[] = "load"; // map of kUrl: a local file path or an address
inline constexpr char kPlay[] = "play";
inline constexpr char kPause[] = "pause";
inline constexpr char kSeek[] = "seek"; // map of kPositionMs: a 32- or 64-bit integer
inline constexpr char kState[] = "state";
inline constexpr char kDispose[] = "dispose";

inline constexpr char kUrl[] = "url";
inline constexpr char kPositionMs[] = "positionMs";
inline constexpr char kDurationMs[] = "durationMs";
inline constexpr char kIsPlaying[] = "isPlaying";

inline constexpr ChannelError kArgumentsNotAMap{"invalid_audio_url", "재생할 녹음 주소를 확인하지 못했습니다."};
inline constexpr ChannelError kUrlRequired{"invalid_audio_url", "url required"};
inline constexpr ChannelError kUrlEmpty{"invalid_audio_url", "url empty"};
inline constexpr ChannelError kLoadFailed{"audio_load_failed", "오디오를 불러오지 못했습니다."};

} // namespace protocol::audio_player
