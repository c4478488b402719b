#pragma once

class QWidget;

namespace engine {
class BinaryMessenger;
}

namespace host {

// Registers the host's seven channels on the engine's messenger, in their fixed order. The main window owns the
// file dialog of the profile-image channel.
void registerNativeChannels(engine::BinaryMessenger *messenger, QWidget *mainWindow);

} // namespace host
