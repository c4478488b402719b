#pragma once

#include "protocol/ChannelError.h"

// `velmora.ai/auth_session`: a browser sign-in. The host opens an approved address (one under the backend's
// kAuthPath) in the default browser and answers with the next deep link, whenever it comes.
namespace protocol::auth_session {

inline constexpr char kChannel[] = "velmora.ai/auth_session";

/// A map of kUrl (required) and kCallbackScheme (not read) → later, the next deep link.
inline constexpr char kStartAuthSession[] = "startAuthSession";

inline constexpr char kUrl[] = "url";
inline constexpr char kCallbackScheme[] = "callbackScheme";

/// Appended to the backend's base address: the only addresses a sign-in may open start with it.
inline constexpr char kAuthPath[] = "/auth/v1/";

inline constexpr ChannelError kMissingArguments{"invalid_auth_session_args", "missing arguments"};
inline constexpr ChannelError kUrlRequired{"invalid_auth_session_args", "url required"};
inline constexpr ChannelError kUnapprovedUrl{"invalid_auth_session_url", "unapproved authentication URL"};
inline constexpr ChannelError kStartFailed{"auth_session_start_failed", "기본 브라우저를 열지 못했습니다."};
/// The answer of a sign-in that a newer one replaced; the app takes it as a cancellation.
inline constexpr ChannelError kCancelled{"auth_session_cancelled", "새 로그인이 시작되어 이전 로그인을 취소했습니다."};

} // namespace protocol::auth_session
