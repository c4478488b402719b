#pragma once

#include <string>
#include <string_view>

// Text between the Win32 API (UTF-16) and the rest of the program (UTF-8).
namespace host::win {

/// Strict: an empty string when the text is not valid UTF-16 (an unpaired surrogate), so a broken argument never
/// reaches the app half converted.
[[nodiscard]] std::string toUtf8(std::wstring_view text);

/// Lenient: invalid bytes become U+FFFD rather than refusing the whole text.
[[nodiscard]] std::wstring fromUtf8(std::string_view text);

} // namespace host::win
