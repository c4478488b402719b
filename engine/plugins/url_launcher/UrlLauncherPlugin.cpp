/*
 * Carries an address from the app to the host over one channel: launch() sends it as text under
 * the key "url", and the handler parses it, opens it and answers with a bool that launch() awaits.
 */
#include "UrlLauncherPlugin.h"

#include "engine/MethodChannel.h"
#include "engine/PluginRegistrar.h"

#include <QDesktopServices>

namespace url_launcher {

void registerWithRegistrar(engine::PluginRegistrar *registrar)
{
    engine::MethodChannel channel(registrar->messenger(), QString::fromLatin1(kChannel));
    channel.setHandler([](const engine::MethodCall &call, engine::MethodResponder responder) {
        if (call.method != QLatin1String("launch")) {
            responder.notImplemented();
            return;
        }
        const auto url = call.arguments.stringArg(QStringLiteral("url"));
        if (!url) {
            responder.error(QStringLiteral("bad_args"), QStringLiteral("url required"));
            return;
        }
        const QUrl parsed(*url, QUrl::StrictMode);
        // Strict parsing leaves malformed text invalid instead of repairing it. Text without a
        // scheme, such as a bare host name, is answered with false, not with an error.
        if (!parsed.isValid() || parsed.scheme().isEmpty()) {
            responder.success(false);
            return;
        }
        responder.success(QDesktopServices::openUrl(parsed));
    });
}

QCoro::Task<bool> launch(engine::BinaryMessenger *appMessenger, QUrl url)
{
    const engine::MethodChannel channel(appMessenger, QString::fromLatin1(kChannel));
    engine::ValueMap args;
    args.insert(QString::fromLatin1("url"), url.toString(QUrl::FullyEncoded));
    const engine::MethodResult result = co_await channel.invoke(QString::fromLatin1("launch"), std::move(args));
    // Error and not-implemented answers both become false, as does a success whose value is not a
    // bool.
    co_return result.isSuccess() && result.value().toBool();
}

} // namespace url_launcher
