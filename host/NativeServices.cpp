/*
 * Assembles the default services for the native channels: platform objects held by shared
 * pointers, a borrowed pointer to the process-wide link store, and an auth address worked out once
 * from the settings.
 */
#include "NativeServices.h"

#include "core/AuthBaseUrl.h"
#include "core/PendingAuthCallbacks.h"
#include "platform/AudioPlayer.h"
#include "platform/BrowserLauncher.h"
#include "platform/CredentialStore.h"
#include "platform/ImagePicker.h"
#include "platform/LocalAppDataFolder.h"
#include "protocol/SettingsReader.h"

namespace host {

NativeServices NativeServices::createDefault(QWidget *mainWindow)
{
    NativeServices services;
    services.credentials = createCredentialStore();
    services.localAppData = createLocalAppDataFolder();
    services.imagePicker = createImagePicker(mainWindow);
    services.browser = createBrowserLauncher();
    services.audioPlayer = createAudioPlayer();
    services.pendingLinks = &PendingAuthCallbacks::instance();
    // The host:: is needed: inside this member function the bare name finds the field, which hides
    // the free function.
    services.authBaseUrl = host::authBaseUrl(protocol::SettingsReader::fromProcess().backendUrl());
    return services;
}

} // namespace host
