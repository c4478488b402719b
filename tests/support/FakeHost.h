#pragma once

// The host's channels served in process, for app tests: an in-memory credential store, an app-data folder in a
// temporary directory, a scripted browser sign-in and a scripted picture picker. It takes over the app's end of
// the host channels while it lives.

#include "core/HostChannels.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"
#include "protocol/AppStorage.h"
#include "protocol/AuthCallback.h"
#include "protocol/AuthSession.h"
#include "protocol/Keychain.h"
#include "protocol/ProfileImage.h"

#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <optional>

class FakeHost
{
public:
    QMap<QString, QString> keychain;      // key -> stored text
    bool keychainWritesFail = false;      // the store refuses writes (answers false)
    bool keychainUnavailable = false;     // every call answers an error, as with no Secret Service
    int keychainReads = 0;
    int keychainWrites = 0;
    QStringList keychainLog;              // "read k", "write k", "delete k" in call order
    QTemporaryDir appData;
    bool appStorageFails = false;

    // Browser sign-in: what the host answers to startAuthSession (the deep link), or an error.
    std::function<void(const QString &url, engine::MethodResponder responder)> onStartAuthSession;
    QStringList startedAuthUrls;
    QStringList pendingLinks;             // answered (and emptied) by takePendingAuthCallbackUrls

    // Picture picker: null for a cancel, else the map the host answers, or an error when set.
    engine::Value pickedImage;
    std::optional<std::pair<QString, QString>> pickError;

    FakeHost()
    {
        host_channels::setMessengerForTesting(m_messenger.app());
        serveKeychain();
        serveAppStorage();
        serveAuth();
        servePicker();
    }
    ~FakeHost() { host_channels::setMessengerForTesting(nullptr); }

    [[nodiscard]] engine::BinaryMessenger *hostSide() { return m_messenger.host(); }
    [[nodiscard]] QString appDataFolder() const
    {
        return appData.filePath(QString::fromUtf8(protocol::app_storage::kFolderName));
    }

    /// Pushes a deep link to the app as the host does for one no sign-in waits for.
    void pushDeepLink(const QString &link)
    {
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(protocol::auth_callback::kChannel))
            .invokeWithoutReply(QString::fromLatin1(protocol::auth_callback::kAuthCallback), link);
    }

private:
    void serveKeychain()
    {
        namespace keys = protocol::keychain;
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(keys::kChannel))
            .setHandler([this](const engine::MethodCall &call, engine::MethodResponder r) {
                const auto key = call.arguments.stringArg(QString::fromLatin1(keys::kKey));
                keychainLog << call.method + QLatin1Char(' ') + key.value_or(QString());
                if (keychainUnavailable) {
                    r.error(QStringLiteral("keychain_unavailable"), QStringLiteral("no store"));
                    return;
                }
                if (call.method == QLatin1String(keys::kRead)) {
                    ++keychainReads;
                    if (!keychain.contains(*key))
                        r.success();
                    else
                        r.success(keychain.value(*key));
                } else if (call.method == QLatin1String(keys::kWrite)) {
                    ++keychainWrites;
                    if (keychainWritesFail) {
                        r.success(false);
                        return;
                    }
                    keychain.insert(*key, call.arguments.stringArg(QString::fromLatin1(keys::kValue)).value_or(QString()));
                    r.success(true);
                } else if (call.method == QLatin1String(keys::kDelete)) {
                    keychain.remove(*key);
                    r.success(true);
                } else {
                    r.notImplemented();
                }
            });
    }

    void serveAppStorage()
    {
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(protocol::app_storage::kChannel))
            .setHandler([this](const engine::MethodCall &, engine::MethodResponder r) {
                if (appStorageFails)
                    r.error(protocol::app_storage::kUnavailable.codeText(),
                            protocol::app_storage::kUnavailable.messageText());
                else
                    r.success(appDataFolder());
            });
    }

    void serveAuth()
    {
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(protocol::auth_session::kChannel))
            .setHandler([this](const engine::MethodCall &call, engine::MethodResponder r) {
                const QString url =
                    call.arguments.stringArg(QString::fromLatin1(protocol::auth_session::kUrl)).value_or(QString());
                startedAuthUrls << url;
                if (onStartAuthSession)
                    onStartAuthSession(url, r);
            });
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(protocol::auth_callback::kChannel))
            .setHandler([this](const engine::MethodCall &, engine::MethodResponder r) {
                engine::ValueList list;
                for (const QString &link : pendingLinks)
                    list << link;
                pendingLinks.clear();
                r.success(list);
            });
    }

    void servePicker()
    {
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(protocol::profile_image::kChannel))
            .setHandler([this](const engine::MethodCall &, engine::MethodResponder r) {
                if (pickError)
                    r.error(pickError->first, pickError->second);
                else
                    r.success(pickedImage);
            });
    }

    engine::Messenger m_messenger;
};
