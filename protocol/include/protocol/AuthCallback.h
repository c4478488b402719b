#pragma once

// `velmora.ai/auth_callback`: the deep links the host keeps for the app, and the ones it pushes as they come.
namespace protocol::auth_callback {

inline constexpr char kChannel[] = "velmora.ai/auth_callback";

/// App → host, no arguments → every kept link, oldest first; the host forgets them.
inline constexpr char kTakePendingAuthCallbackUrls[] = "takePendingAuthCallbackUrls";
/// Host → app, the link as a string; the host ignores the answer.
inline constexpr char kAuthCallback[] = "authCallback";

} // namespace protocol::auth_callback
