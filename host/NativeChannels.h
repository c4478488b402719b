#pragma once

class QWidget;

namespace engine {
class BinaryMessenger;
}

namespace host {

struct NativeServices;

// Registers the host's seven channels on the engine's messenger, in their fixed order: keychain, app_storage,
// profile_image, auth_callback, auth_session, audio_player, pdf_export. The main window owns the file dialog of
// the profile-image channel.
void registerNativeChannels(engine::BinaryMessenger *messenger, QWidget *mainWindow);
/// The same with given services. The auth_callback channel is recorded in `services.pendingLinks`; whoever ends
/// the messenger clears it there first.
void registerNativeChannels(engine::BinaryMessenger *messenger, const NativeServices &services);

} // namespace host
