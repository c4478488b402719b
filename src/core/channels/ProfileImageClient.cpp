/*
 * Asks the host for a picture and unpacks its answer into Picked. A null answer means that none
 * was chosen, while a refusal is thrown by valueOrThrow() before that test.
 */
#include "core/channels/ProfileImageClient.h"

#include "core/channels/HostMessenger.h"
#include "protocol/ProfileImage.h"

QCoro::Task<std::optional<ProfileImageClient::Picked>> ProfileImageClient::pick()
{
    namespace image = protocol::profile_image;
    const auto result =
        co_await HostMessenger::channel(image::kChannel).invoke(QString::fromLatin1(image::kPickProfileImage));
    const engine::Value value = HostMessenger::valueOrThrow(result);
    if (value.isNull())
        co_return std::nullopt;
    const engine::ValueMap map = value.toMap();
    const engine::Value bytes = map.value(QString::fromLatin1(image::kBytes));
    const engine::Value type = map.value(QString::fromLatin1(image::kContentType));
    Picked picked;
    // A missing or differently typed entry leaves bytes empty, and the picture is still returned.
    if (bytes.isBytes())
        picked.bytes = bytes.toBytes();
    picked.contentType = type.isString() ? type.toString() : QString::fromLatin1(image::kJpegType);
    co_return picked;
}
