#pragma once

#include "protocol/ChannelError.h"

// `velmora.ai/app_storage`: the host's folder in the user's local application data.
namespace protocol::app_storage {

inline constexpr char kChannel[] = "velmora.ai/app_storage";

/// No arguments → the folder's path, created when missing.
inline constexpr char kApplicationSupportDirectory[] = "applicationSupportDirectory";

/// The folder's name inside the local application data.
inline constexpr char kFolderName[] = "Velmora AI";

inline constexpr ChannelError kUnavailable{"app_storage_unavailable", "Failed to resolve LocalAppData path"};

} // namespace protocol::app_storage
