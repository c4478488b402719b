#pragma once

#include <QString>

namespace devbackend::makerapi {

// The development signing values, the same as the app's defaults (its settings rest_signing_key,
// rest_window_salt). They open nothing but this emulator. VELMORA_REST_SIGNING_KEY and VELMORA_REST_WINDOW_SALT
// in the devbackend's environment replace them, as they do for the app.
[[nodiscard]] QString signingKey();
[[nodiscard]] qint64 windowSalt();

} // namespace devbackend::makerapi
