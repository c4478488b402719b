#pragma once

// The host's channels served in process, for app tests: an in-memory credential store, an app-data folder in a
// temporary directory, a scripted browser sign-in and a scripted picture picker. It takes over the app's end of
// the host channels while it lives.

#include "core/HostChannels.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"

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
    [[nodiscard]] QString appDataFolder() const { return appData.filePath(QStringLiteral("Velmora AI")); }

    /// Pushes a deep link to the app as the host does for one no sign-in waits for.
    void pushDeepLink(const QString &link)
    {
        engine::MethodChannel(m_messenger.host(), QStringLiteral("velmora.ai/auth_callback"))
            .invokeWithoutReply(QStringLiteral("authCallback"), link);
    }

private:
    void serveKeychain()
    {
        engine::MethodChannel(m_messenger.host(), QStringLiteral("velmora.ai/keychain"))
            .setHandler([this](const engine::MethodCall &call, engine::MethodResponder r) {
                const auto key = call.arguments.stringArg(QStringLiteral("key"));
                keychainLog << call.method + QLatin1Char(' ') + key.value_or(QString());
                if (keychainUnavailable) {
                    r.error(QStringLiteral("keychain_unavailable"), QStringLiteral("no store"));
                    return;
                }
                if (call.method == QLatin1String("read")) {
                    ++keychainReads;
                    if (!keychain.contains(*key))
                        r.success();
                    else
                        r.success(keychain.value(*key));
                } else if (call.method == QLatin1String("write")) {
                    ++keychainWrites;
                    if (keychainWritesFail) {
                        r.success(false);
                        return;
                    }
                    keychain.insert(*key, call.arguments.stringArg(QStringLiteral("value")).value_or(QString()));
                    r.success(true);
                } else if (call.method == QLatin1String("delete")) {
                    keychain.remove(*key);
                    r.success(true);
                } else {
                    r.notImplemented();
                }
            });
    }

    void serveAppStorage()
    {
        engine::MethodChannel(m_messenger.host(), QStringLiteral("velmora.ai/app_storage"))
            .setHandler([this](const engine::MethodCall &, engine::MethodResponder r) {
                if (appStorageFails)
                    r.error(QStringLiteral("app_storage_unavailable"), QStringLiteral("Failed to resolve LocalAppData path"));
                else
                    r.success(appDataFolder());
            });
    }

    void serveAuth()
    {
        engine::MethodChannel(m_messenger.host(), QStringLiteral("velmora.ai/auth_session"))
            .setHandler([this](const engine::MethodCall &call, engine::MethodResponder r) {
                const QString url = call.arguments.stringArg(QStringLiteral("url")).value_or(QString());
                startedAuthUrls << url;
                if (onStartAuthSession)
                    onStartAuthSession(url, r);
            });
        engine::MethodChannel(m_messenger.host(), QStringLiteral("velmora.ai/auth_callback"))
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
        engine::MethodChannel(m_messenger.host(), QStringLiteral("velmora.ai/profile_image"))
            .setHandler([this](const engine::MethodCall &, engine::MethodResponder r) {
                if (pickError)
                    r.error(pickError->first, pickError->second);
                else
                    r.success(pickedImage);
            });
    }

    engine::Messenger m_messenger;
};
