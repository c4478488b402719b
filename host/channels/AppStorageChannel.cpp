#include "channels/AppStorageChannel.h"

#include "channels/ChannelRules.h"
#include "platform/LocalAppDataFolder.h"
#include "protocol/AppStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace host {

using namespace protocol::app_storage;
using channel_rules::answerError;
using channel_rules::isMethod;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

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
            QDir().mkpath(base);
            (void)QDir().mkdir(appFolder, kOwnerOnly);
            // The user's alone, also when an earlier run made it with the umask's rights; never through a link.
            const QFileInfo made(appFolder);
            if (made.isDir() && !made.isSymLink())
                (void)QFile::setPermissions(appFolder, kOwnerOnly);
            responder.success(appFolder);
        });
}

} // namespace host
