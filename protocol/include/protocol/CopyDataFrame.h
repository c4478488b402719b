#pragma once

#include <cstdint>

// The copy-data frame in which a later start of the program hands its deep link to the running one: the link as
// UTF-16 with its terminating zero, under this identifier, refused above this many payload bytes.
namespace protocol::copy_data_frame {

inline constexpr std::uint32_t kDeepLinkId = 0x8001;
inline constexpr std::uint32_t kMaxPayloadBytes = 16384;

} // namespace protocol::copy_data_frame
