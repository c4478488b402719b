#pragma once

#include <array>

// The links the browser hands back to the program. The host takes a text as one of them when it starts with a
// prefix here (ASCII letters compared without case) and ends there or goes on with "?", "#" or a single "/".
namespace protocol::deep_links {

inline constexpr char kScheme[] = "rovedizoz";

inline constexpr char kLoginCallback[] = "rovedizoz://login-callback";
inline constexpr char kPaymentReturn[] = "rovedizoz://payment-return";
inline constexpr char kCheckoutReturn[] = "rovedizoz://checkout-return";

inline constexpr std::array<const char *, 3> kPrefixes = {kLoginCallback, kPaymentReturn, kCheckoutReturn};

} // namespace protocol::deep_links
