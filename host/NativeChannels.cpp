#include "NativeChannels.h"

#include "engine/MethodChannel.h"

namespace host {
namespace {

void registerPending(engine::BinaryMessenger *messenger, const char *name)
{
    // Served later; until then every method answers as not implemented.
    engine::MethodChannel(messenger, QString::fromLatin1(name))
        .setHandler([](const engine::MethodCall &, engine::MethodResponder responder) { responder.notImplemented(); });
}

void registerPdfExport(engine::BinaryMessenger *messenger)
{
    // The app writes PDF files itself; this channel only refuses.
    engine::MethodChannel(messenger, QStringLiteral("velmora.ai/pdf_export"))
        .setHandler([](const engine::MethodCall &call, engine::MethodResponder responder) {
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
    Q_UNUSED(mainWindow);
    registerPending(messenger, "velmora.ai/keychain");
    registerPending(messenger, "velmora.ai/app_storage");
    registerPending(messenger, "velmora.ai/profile_image");
    registerPending(messenger, "velmora.ai/auth_callback");
    registerPending(messenger, "velmora.ai/auth_session");
    registerPending(messenger, "velmora.ai/audio_player");
    registerPdfExport(messenger);
}

} // namespace host
