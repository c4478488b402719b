#pragma once

#include <QtGlobal>

#include <chrono>

// Values compiled into the app. Anything that differs between a development and a production backend is a
// setting (Settings.h), never a constant here.
namespace app_constants {

inline constexpr const char kAppTitle[] = "Velmora AI";
inline constexpr const char kAppVersion[] = "1.0.12";
inline constexpr const char kRestClientVersion[] = "1.0.0";
inline constexpr const char kPlatform[] = "windows";

inline constexpr int kDesignWidth = 1450;
inline constexpr int kDesignHeight = 890;

// Deep links the browser hands back.
inline constexpr const char kDeepLinkScheme[] = "rovedizoz";
inline constexpr const char kLoginCallback[] = "rovedizoz://login-callback";
inline constexpr const char kPaymentReturn[] = "rovedizoz://payment-return";
inline constexpr const char kCheckoutReturn[] = "rovedizoz://checkout-return";

// Credential-store keys.
inline constexpr const char kSessionKey[] = "supabase_session_json";
inline constexpr const char kDeviceIdKey[] = "desktop_device_id";
inline constexpr const char kLegacySessionFile[] = "supabase_session.json";

// Every backend request ends after this unless its own rule sets another limit.
inline constexpr std::chrono::milliseconds kDefaultRequestTimeout{30'000};

// A profile picture: the most bytes fetched for it, and the most memory its decoded image may take. Its address
// comes from the profile row, which anyone holding the account writes, not from us.
inline constexpr qint64 kPictureMaxBytes = 10 * 1024 * 1024;
inline constexpr int kPictureAllocationLimitMb = 32;

// Assets the app loads by name.
inline constexpr const char kLogoAsset[] = "assets/logo-transparent.png";
inline constexpr const char kFontRegularAsset[] = "assets/fonts/NanumGothic-Regular.ttf";
inline constexpr const char kFontBoldAsset[] = "assets/fonts/NanumGothic-Bold.ttf";
inline constexpr const char kFontExtraBoldAsset[] = "assets/fonts/NanumGothic-ExtraBold.ttf";

} // namespace app_constants
