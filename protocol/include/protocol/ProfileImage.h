#pragma once

#include "protocol/ChannelError.h"

#include <QtGlobal>

// `velmora.ai/profile_image`: a file picker for the profile picture.
namespace protocol::profile_image {

inline constexpr char kChannel[] = "velmora.ai/profile_image";

/// No arguments → null when no file was chosen, else a map of kBytes, kContentType and kExtension.
inline constexpr char kPickProfileImage[] = "pickProfileImage";

inline constexpr char kBytes[] = "bytes";             // byte list: the whole file
inline constexpr char kContentType[] = "contentType"; // kPngType or kJpegType
inline constexpr char kExtension[] = "extension";     // kPngExtension or kJpegExtension

inline constexpr char kPngType[] = "image/png";
inline constexpr char kJpegType[] = "image/jpeg";
inline constexpr char kPngExtension[] = "png";
inline constexpr char kJpegExtension[] = "jpg";

/// The largest picture the host hands over; one byte more is a read failure.
inline constexpr qint64 kMaxPictureBytes = 10 * 1024 * 1024;

inline constexpr ChannelError kReadFailed{"profile_image_read_failed", "이미지 파일을 읽지 못했습니다. (최대 10MB)"};

} // namespace protocol::profile_image
