#include "NativeChannels.h"

#include "NativeServices.h"
#include "core/AuthBaseUrl.h"
#include "core/PendingAuthCallbacks.h"
#include "core/PickedImageFile.h"
#include "engine/MethodChannel.h"
#include "platform/BrowserLauncher.h"
#include "platform/CredentialStore.h"
#include "platform/ImagePicker.h"
#include "platform/LocalAppDataFolder.h"

#include <QDir>

namespace host {
namespace {

using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodResponder;
using engine::Value;

const QString kBadArgs = QStringLiteral("bad_args");

void registerKeychain(engine::BinaryMessenger *messenger, std::shared_ptr<CredentialStore> store)
{
    MethodChannel(messenger, QStringLiteral("velmora.ai/keychain"))
        .setHandler([store](const MethodCall &call, MethodResponder responder) {
            const std::optional<QString> key = call.arguments.stringArg(QStringLiteral("key"));
            if (call.method == QLatin1String("read")) {
                if (!key)
                    return responder.error(kBadArgs, QStringLiteral("key required"));
                store->read(*key, [responder](std::optional<QString> value) mutable {
                    responder.success(value ? Value(std::move(*value)) : Value());
                });
            } else if (call.method == QLatin1String("write")) {
                const std::optional<QString> value = call.arguments.stringArg(QStringLiteral("value"));
                if (!key || !value)
                    return responder.error(kBadArgs, QStringLiteral("key+value required"));
                store->write(*key, *value, [responder](bool ok) mutable { responder.success(ok); });
            } else if (call.method == QLatin1String("delete")) {
                if (!key)
                    return responder.error(kBadArgs, QStringLiteral("key required"));
                store->remove(*key, [responder](bool ok) mutable { responder.success(ok); });
            } else {
                responder.notImplemented();
            }
        });
}

void registerAppStorage(engine::BinaryMessenger *messenger, std::shared_ptr<LocalAppDataFolder> folder)
{
    MethodChannel(messenger, QStringLiteral("velmora.ai/app_storage"))
        .setHandler([folder](const MethodCall &call, MethodResponder responder) {
            if (call.method != QLatin1String("applicationSupportDirectory"))
                return responder.notImplemented();
            const QString base = folder->path();
            if (base.isEmpty())
                return responder.error(QStringLiteral("app_storage_unavailable"),
                                       QStringLiteral("Failed to resolve LocalAppData path"));
            const QString appFolder = QDir(base).filePath(QStringLiteral("Velmora AI"));
            // A folder that cannot be made is answered like an existing one: the app's own file access reports it.
            QDir().mkpath(appFolder);
            responder.success(appFolder);
        });
}

void registerProfileImage(engine::BinaryMessenger *messenger, std::shared_ptr<ImagePicker> picker)
{
    MethodChannel(messenger, QStringLiteral("velmora.ai/profile_image"))
        .setHandler([picker](const MethodCall &call, MethodResponder responder) {
            if (call.method != QLatin1String("pickProfileImage"))
                return responder.notImplemented();
            picker->pick([responder](const QString &path) mutable {
                if (path.isEmpty())
                    return responder.success(Value());
                const PickedImageFile file(path);
                std::optional<QByteArray> bytes = file.readBytes();
                if (!bytes)
                    return responder.error(QStringLiteral("profile_image_read_failed"),
                                           QStringLiteral("이미지 파일을 읽지 못했습니다. (최대 10MB)"));
                responder.success(engine::ValueMap{
                    {QStringLiteral("bytes"), std::move(*bytes)},
                    {QStringLiteral("contentType"), file.contentType()},
                    {QStringLiteral("extension"), file.answerExtension()},
                });
            });
        });
}

void registerAuthCallback(engine::BinaryMessenger *messenger, PendingAuthCallbacks *pending)
{
    const MethodChannel channel(messenger, QStringLiteral("velmora.ai/auth_callback"));
    // Recorded before the handler is installed: from here on every link that no sign-in takes is pushed too.
    pending->setCallbackChannel(channel);
    channel.setHandler([pending](const MethodCall &call, MethodResponder responder) {
        if (call.method != QLatin1String("takePendingAuthCallbackUrls"))
            return responder.notImplemented();
        engine::ValueList links;
        for (QString &link : pending->takeAll())
            links << Value(std::move(link));
        responder.success(std::move(links));
    });
}

void registerAuthSession(engine::BinaryMessenger *messenger, PendingAuthCallbacks *pending,
                         std::shared_ptr<BrowserLauncher> browser, QByteArray authBase)
{
    // The call that waits for the next deep link. The store's waiter answers through a copy of the same
    // responder, so `answered()` tells here whether it has already been answered.
    auto waiting = std::make_shared<std::optional<MethodResponder>>();
    MethodChannel(messenger, QStringLiteral("velmora.ai/auth_session"))
        .setHandler([pending, browser, authBase, waiting](const MethodCall &call, MethodResponder responder) {
            if (call.method != QLatin1String("startAuthSession"))
                return responder.notImplemented();
            const QString argsError = QStringLiteral("invalid_auth_session_args");
            if (!call.arguments.isMap())
                return responder.error(argsError, QStringLiteral("missing arguments"));
            const std::optional<QString> url = call.arguments.stringArg(QStringLiteral("url"));
            if (!url)
                return responder.error(argsError, QStringLiteral("url required"));
            if (!isApprovedAuthUrl(*url, authBase))
                return responder.error(QStringLiteral("invalid_auth_session_url"),
                                       QStringLiteral("unapproved authentication URL"));

            // A new sign-in replaces the waiting one. That call would otherwise never be answered; the app takes
            // this error as a cancellation.
            pending->clearWaiter();
            if (std::optional<MethodResponder> replaced = std::exchange(*waiting, responder); replaced)
                replaced->error(QStringLiteral("auth_session_cancelled"),
                                QStringLiteral("새 로그인이 시작되어 이전 로그인을 취소했습니다."));
            pending->setWaiter([responder](const QString &link) mutable { responder.success(link); });

            if (!browser->open(*url)) {
                pending->clearWaiter();
                waiting->reset();
                responder.error(QStringLiteral("auth_session_start_failed"),
                                QStringLiteral("기본 브라우저를 열지 못했습니다."));
            }
        });
}

void registerPending(engine::BinaryMessenger *messenger, const char *name)
{
    // Served later; until then every method answers as not implemented.
    MethodChannel(messenger, QString::fromLatin1(name))
        .setHandler([](const MethodCall &, MethodResponder responder) { responder.notImplemented(); });
}

void registerPdfExport(engine::BinaryMessenger *messenger)
{
    // The app writes PDF files itself; this channel only refuses.
    MethodChannel(messenger, QStringLiteral("velmora.ai/pdf_export"))
        .setHandler([](const MethodCall &call, MethodResponder responder) {
            if (call.method == QLatin1String("savePdf"))
                responder.error(QStringLiteral("pdf_unsupported_windows"),
                                QStringLiteral("Windows 버전 PDF 출력은 다음 업데이트에서 지원됩니다."));
            else
                responder.notImplemented();
        });
}

} // namespace

void registerNativeChannels(engine::BinaryMessenger *messenger, QWidget *mainWindow)
{
    registerNativeChannels(messenger, NativeServices::createDefault(mainWindow));
}

void registerNativeChannels(engine::BinaryMessenger *messenger, const NativeServices &services)
{
    registerKeychain(messenger, services.credentials);
    registerAppStorage(messenger, services.localAppData);
    registerProfileImage(messenger, services.imagePicker);
    registerAuthCallback(messenger, services.pendingLinks);
    registerAuthSession(messenger, services.pendingLinks, services.browser, services.authBaseUrl);
    registerPending(messenger, "velmora.ai/audio_player");
    registerPdfExport(messenger);
}

} // namespace host
