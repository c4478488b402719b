/*
 * Runs the picker for one method and answers with the picture's bytes, content type and extension
 * in a single map. The picker hands a path to a callback; the file is read there, and the captured
 * responder answers afterwards.
 */
#include "channels/ProfileImageChannel.h"

#include "channels/ChannelRules.h"
#include "core/PickedImageFile.h"
#include "platform/ImagePicker.h"
#include "protocol/ProfileImage.h"

namespace host {

using namespace protocol::profile_image;
using channel_rules::answerError;
using channel_rules::isMethod;

void ProfileImageChannel::registerOn(engine::BinaryMessenger *messenger, std::shared_ptr<ImagePicker> picker)
{
    engine::MethodChannel(messenger, QString::fromLatin1(kChannel))
        .setHandler([picker](const engine::MethodCall &call, engine::MethodResponder responder) {
            if (!isMethod(call, kPickProfileImage))
                return responder.notImplemented();
            picker->pick([responder](const QString &path) mutable {
                // An empty path is a success with an empty Value, which keeps it apart from the
                // read error below.
                if (path.isEmpty())
                    return responder.success(engine::Value());
                const PickedImageFile file(path);
                std::optional<QByteArray> bytes = file.readBytes();
                // Only nullopt is a failure: a file of size 0 gives an empty array and is answered
                // normally.
                if (!bytes)
                    return answerError(responder, kReadFailed);
                responder.success(engine::ValueMap{
                    {QString::fromLatin1(kBytes), std::move(*bytes)},
                    {QString::fromLatin1(kContentType), file.contentType()},
                    {QString::fromLatin1(kExtension), file.answerExtension()},
                });
            });
        });
}

} // namespace host
