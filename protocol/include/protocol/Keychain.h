#pragma once

#include "protocol/ChannelError.h"

// `velmora.ai/keychain`: secret strings in the system credential store. Every argument is a string; a missing
// one, one of another type, or an argument that is not a map counts as absent.
namespace protocol::keychain {

inline constexpr char kChannel[] = "velmora.ai/keychain";

/// "key" → the stored string, "" for an empty one, null when it cannot be read.
inline constexpr char kRead[] = "read";
/// "key", "value" → true when written, false when the store refused it.
inline constexpr char kWrite[] = "write";
/// "key" → true when deleted or never there, false on any other failure.
inline constexpr char kDelete[] = "delete";

inline constexpr char kKey[] = "key";
inline constexpr char kValue[] = "value";

inline constexpr ChannelError kKeyRequired{"bad_args", "key required"};
inline constexpr ChannelError kKeyAndValueRequired{"bad_args", "key+value required"};

} // namespace protocol::keychain
