/*
 * Connects the native channels to the services behind them. The window overload builds the default
 * services and hands them to the second overload, which does the registering and passes each
 * channel just the services it needs.
 */
#include "NativeChannels.h"

#include "NativeServices.h"
#include "channels/AppStorageChannel.h"
#include "channels/AudioPlayerChannel.h"
#include "channels/AuthCallbackChannel.h"
#include "channels/AuthSessionChannel.h"
#include "channels/KeychainChannel.h"
#include "channels/PdfExportChannel.h"
#include "channels/ProfileImageChannel.h"

namespace host {

void registerNativeChannels(engine::BinaryMessenger *messenger, QWidget *mainWindow)
{
    // The services struct is a temporary that ends with this call, so a handler must hold its own
    // shared pointer, as AppStorageChannel's does.
    registerNativeChannels(messenger, NativeServices::createDefault(mainWindow));
}

void registerNativeChannels(engine::BinaryMessenger *messenger, const NativeServices &services)
{
    KeychainChannel::registerOn(messenger, services.credentials);
    AppStorageChannel::registerOn(messenger, services.localAppData);
    ProfileImageChannel::registerOn(messenger, services.imagePicker);
    AuthCallbackChannel::registerOn(messenger, services.pendingLinks);
    // Shares the link store with the auth_callback channel above.
    AuthSessionChannel::registerOn(messenger, services.pendingLinks, services.browser, services.authBaseUrl);
    AudioPlayerChannel::registerOn(messenger, services.audioPlayer);
    PdfExportChannel::registerOn(messenger);
}

} // namespace host
