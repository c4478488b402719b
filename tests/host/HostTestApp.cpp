// A stand-in app library for tests that run the real host program: it prints every deep link the host hands it,
// "queued <link>" for each one the drain at start returns and "pushed <link>" for each later push.
#include "engine/BinaryMessenger.h"
#include "engine/Engine.h"
#include "engine/EngineView.h"
#include "engine/MethodChannel.h"
#include "engine/StandardCodec.h"

#include <QWidget>

#include <cstdio>

namespace {

void print(const char *kind, const QString &link)
{
    std::printf("%s %s\n", kind, link.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

extern "C" Q_DECL_EXPORT int velmora_app_main(const char *, int, const char *const *)
{
    engine::Engine *engine = engine::Engine::current();
    if (!engine || !engine->view())
        return 1;
    engine->view()->setRootWidget(new QWidget);

    const QString channel = QStringLiteral("velmora.ai/auth_callback");
    engine::MethodChannel(engine->appMessenger(), channel)
        .setHandler([](const engine::MethodCall &call, engine::MethodResponder responder) {
            if (call.method == QLatin1String("authCallback"))
                print("pushed", call.arguments.toString());
            responder.success();
        });
    engine->appMessenger()->send(
        channel, engine::StandardCodec::encodeMethodCall({QStringLiteral("takePendingAuthCallbackUrls"), {}}),
        [](const QByteArray &reply) {
            for (const engine::Value &link : engine::StandardCodec::decodeEnvelope(reply).value().toList())
                print("queued", link.toString());
            print("ready", QString());
        });
    return 0;
}
