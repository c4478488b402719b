#pragma once

#include <QByteArray>

#include <memory>

class QWidget;

namespace host {

class AudioPlayer;
class BrowserLauncher;
class CredentialStore;
class ImagePicker;
class LocalAppDataFolder;
class PendingAuthCallbacks;

// What the native channels are served with. The real program uses createDefault(); tests hand in their own.
struct NativeServices
{
    std::shared_ptr<CredentialStore> credentials;
    std::shared_ptr<LocalAppDataFolder> localAppData;
    std::shared_ptr<ImagePicker> imagePicker;
    std::shared_ptr<BrowserLauncher> browser;
    std::shared_ptr<AudioPlayer> audioPlayer;
    PendingAuthCallbacks *pendingLinks = nullptr;  // not owned; the process-wide store by default
    QByteArray authBaseUrl;                        // lower-cased `<backend>/auth/v1/`

    /// The platform's services, the file dialog owned by `mainWindow`, the process-wide link store, and the
    /// backend address from the app's settings.
    [[nodiscard]] static NativeServices createDefault(QWidget *mainWindow);
};

} // namespace host
