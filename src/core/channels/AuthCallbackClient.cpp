/*
 * Takes the links the host pushes and fetches those it kept, over the same channel. Each push
 * starts the handler as a coroutine and is answered when that ends; unfinished ones wait in one
 * shared TaskSet, so several links can be in progress at once.
 */
#include "core/channels/AuthCallbackClient.h"

#include "core/async/TaskSet.h"
#include "core/channels/HostMessenger.h"
#include "protocol/AuthCallback.h"

namespace callback = protocol::auth_callback;

namespace {

async::TaskSet &handlings()
{
    // Static because the class has no instance that could own the tasks.
    static async::TaskSet tasks;
    return tasks;
}

QCoro::Task<> answerWhenHandled(QCoro::Task<> handling, engine::MethodResponder responder)
{
    co_await std::move(handling);
    responder.success();
}

} // namespace

void AuthCallbackClient::listen(LinkHandler onLink)
{
    HostMessenger::channel(callback::kChannel)
        .setHandler([onLink](const engine::MethodCall &call, engine::MethodResponder responder) {
            // Other methods are answered with a plain success and do not reach onLink.
            if (call.method != QLatin1String(callback::kAuthCallback)) {
                responder.success();
                return;
            }
            const QString link = call.arguments.isString() ? call.arguments.toString() : QString();
            handlings().start(answerWhenHandled(onLink(link), responder));
        });
}

QCoro::Task<QStringList> AuthCallbackClient::takePending()
{
    const auto result =
        co_await HostMessenger::channel(callback::kChannel).invoke(QString::fromLatin1(callback::kTakePendingAuthCallbackUrls));
    const engine::Value value = HostMessenger::valueOrThrow(result);
    QStringList links;
    for (const engine::Value &item : value.toList())
        links << item.toString();
    co_return links;
}
