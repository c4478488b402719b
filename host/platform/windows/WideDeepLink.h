#pragma once

#include <string_view>

// The deep-link rule of the Windows host, on UTF-16 text: one of the prefixes rovedizoz://login-callback,
// rovedizoz://payment-return, rovedizoz://checkout-return (ASCII letters compared without case, so look-alikes
// such as the Kelvin sign never match), then the end, "?", "#", or a single "/" before the end, "?" or "#".
// The text ends at its first zero.
namespace host::win {

[[nodiscard]] bool isDeepLink(std::wstring_view text);

} // namespace host::win
