#include "channels/AppStorageChannel.h"

#include "channels/ChannelRules.h"
#include "platform/LocalAppDataFolder.h"
#include "protocol/AppStorage.h"

#include <QDir>

namespace host {

using namespace protocol::app_storage;
using channel_rules::answerError;
using channel_rules::isMethod;

void AppStorageChannel::registerOn(engine::BinaryMessenger *messenger, std::shared_ptr<LocalAppDataFolder> folder)
{
    engine::MethodChannel(messenger, QString::fromLatin1(kChannel))
        .setHandler([folder](const engine::MethodCall &call, engine::MethodResponder responder) {
            if (!isMethod(call, kApplicationSupportDirectory))
                return responder.notImplemented();
            const QString base = folder->path();
            if (base.isEmpty())
                return answerError(responder, kUnavailable);
            const QString appFolder = QDir(base).filePath(QString::fromLatin1(kFolderName));
            // A folder that cannot be made is answered like an existing one: the app's own file access reports it.
            QDir().mkpath(appFolder);
            responder.success(appFolder);
        });
}

} // namespace host
