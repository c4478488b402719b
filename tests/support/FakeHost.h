#pragma once

// The host's channels served in process, for app tests: an in-memory credential store, an app-data folder in a
// temporary directory, a scripted browser sign-in, a scripted picture picker and a scripted audio player. It takes
// over the app's end of the host channels while it lives.

#include "core/async/TaskSet.h"
#include "core/channels/HostMessenger.h"
#include "engine/BinaryMessenger.h"
#include "engine/MethodChannel.h"
#include "protocol/AppStorage.h"
#include "protocol/AuthCallback.h"
#include "protocol/AudioPlayer.h"
#include "protocol/AuthSession.h"
#include "protocol/Keychain.h"
#include "protocol/ProfileImage.h"

#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

    // Audio player: a player that moves only when told. "load" opens any address with audioDurationMs (or fails
    // with audioLoadError), held until releaseAudioLoad() while holdAudioLoad is set; "state" answers the open
    // source's audioPositionMs, its length and whether it plays.
    QStringList audioLog;                  // "load <url>", "play", "pause", "seek <ms>", "state", "dispose"
    qint64 audioDurationMs = 60'000;
    qint64 audioPositionMs = 0;
    bool audioPlaying = false;
    bool audioOpen = false;
    bool holdAudioLoad = false;
    std::optional<std::pair<QString, QString>> audioLoadError;

    /// Answers the "load" held by holdAudioLoad.
    void releaseAudioLoad()
    {
        if (!m_heldLoad)
            return;
        engine::MethodResponder responder = *m_heldLoad;
        m_heldLoad.reset();
        answerLoad(responder);
    }
    [[nodiscard]] bool audioLoadHeld() const { return m_heldLoad.has_value(); }
    /// The log without the polls.
    [[nodiscard]] QStringList audioCalls() const
    {
        QStringList out;
        for (const QString &call : audioLog)
            if (call != QLatin1String("state"))
                out << call;
        return out;
    }

    FakeHost()
    {
        HostMessenger::setForTesting(m_messenger.app());
        serveKeychain();
        serveAppStorage();
        serveAuth();
        servePicker();
        serveAudio();
    }
    ~FakeHost() { HostMessenger::setForTesting(nullptr); }

    [[nodiscard]] engine::BinaryMessenger *hostSide() { return m_messenger.host(); }
    [[nodiscard]] QString appDataFolder() const
    {
        return appData.filePath(QString::fromUtf8(protocol::app_storage::kFolderName));
    }

    /// Pushes a deep link to the app as the host does for one no sign-in waits for. The host ignores the answer;
    /// the fake counts it in pushesAnswered, the positive event that the app's handling of the push has ended.
    void pushDeepLink(const QString &link)
    {
        m_pushes.start(countAnswer(engine::MethodChannel(m_messenger.host(),
                                                         QString::fromLatin1(protocol::auth_callback::kChannel))
                                       .invoke(QString::fromLatin1(protocol::auth_callback::kAuthCallback), link)));
    }
    int pushesAnswered = 0;

private:
    // The answer can come after the fake went (the messenger answers what is still pending as it goes, and that
    // answer reaches this frame from the event loop): counted only while the fake lives.
    QCoro::Task<> countAnswer(QCoro::Task<engine::MethodResult> answer)
    {
        const std::weak_ptr<const bool> alive = m_alive;
        (void)co_await std::move(answer);
        if (!alive.expired())
            ++pushesAnswered;
    }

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

    void serveAudio()
    {
        namespace audio = protocol::audio_player;
        engine::MethodChannel(m_messenger.host(), QString::fromLatin1(audio::kChannel))
            .setHandler([this](const engine::MethodCall &call, engine::MethodResponder r) {
                const QString &m = call.method;
                if (m == QLatin1String(audio::kLoad)) {
                    audioLog << QStringLiteral("load ") + call.arguments.stringArg(QString::fromLatin1(audio::kUrl)).value_or(QString());
                    if (m_heldLoad)
                        failLoad(*std::exchange(m_heldLoad, std::nullopt));  // a newer load ends the held one
                    if (holdAudioLoad)
                        m_heldLoad = r;
                    else
                        answerLoad(r);
                    return;
                }
                if (m_heldLoad && (m == QLatin1String(audio::kPause) || m == QLatin1String(audio::kDispose)))
                    failLoad(*std::exchange(m_heldLoad, std::nullopt));
                if (m == QLatin1String(audio::kPlay)) {
                    audioLog << m;
                    audioPlaying = audioOpen;
                    r.success();
                } else if (m == QLatin1String(audio::kPause)) {
                    audioLog << m;
                    audioPlaying = false;
                    r.success();
                } else if (m == QLatin1String(audio::kSeek)) {
                    const engine::Value at = call.arguments.toMap().value(QString::fromLatin1(audio::kPositionMs));
                    audioLog << QStringLiteral("seek ") + QString::number(at.toInt());
                    if (audioOpen)
                        audioPositionMs = std::max<qint64>(at.toInt(), 0);
                    r.success();
                } else if (m == QLatin1String(audio::kState)) {
                    audioLog << m;
                    r.success(audioState());
                } else if (m == QLatin1String(audio::kDispose)) {
                    audioLog << m;
                    audioOpen = false;
                    audioPlaying = false;
                    r.success();
                } else {
                    r.notImplemented();
                }
            });
    }

    [[nodiscard]] engine::Value audioState() const
    {
        namespace audio = protocol::audio_player;
        engine::ValueMap map;
        map.insert(QString::fromLatin1(audio::kPositionMs), std::int64_t(audioOpen ? audioPositionMs : 0));
        map.insert(QString::fromLatin1(audio::kDurationMs), std::int64_t(audioOpen ? audioDurationMs : 0));
        map.insert(QString::fromLatin1(audio::kIsPlaying), audioOpen && audioPlaying);
        return map;
    }

    void answerLoad(engine::MethodResponder r)
    {
        audioOpen = false;
        audioPlaying = false;
        audioPositionMs = 0;
        if (audioLoadError) {
            r.error(audioLoadError->first, audioLoadError->second);
            return;
        }
        audioOpen = true;
        r.success(audioState());
    }

    static void failLoad(engine::MethodResponder r)
    {
        r.error(protocol::audio_player::kLoadFailed.codeText(), protocol::audio_player::kLoadFailed.messageText());
    }

    engine::Messenger m_messenger;
    std::optional<engine::MethodResponder> m_heldLoad;
    async::TaskSet m_pushes;  // dropped before the messenger: a push still unanswered ends with the fake
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);  // gone first of all
};
