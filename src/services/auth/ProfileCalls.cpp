/*
 * Reads and writes the signed-in user's profile through the shared backend client, and holds no
 * state of its own. A new picture takes two calls: pickAndUploadAvatar stores the file and returns
 * its public address, and the profile shows it once that address is passed to updateProfile.
 * updateProfile writes the profile row first and the account's metadata second, so a failed row
 * write leaves the metadata untouched. Account deletion first passes through SessionRestore, which
 * may restore or renew the session.
 */
#include "services/auth/ProfileCalls.h"

#include "core/AppConstants.h"
#include "core/Clock.h"
#include "core/Utf8.h"
#include "core/channels/ProfileImageClient.h"
#include "protocol/ProfileImage.h"
#include "services/AuthException.h"
#include "services/auth/SessionRestore.h"
#include "services/auth/SharedBackendClient.h"
#include "services/backend/BackendClient.h"

namespace {

constexpr char kLoginRequired[] = "로그인이 필요합니다.";
constexpr char kAvatarUnreadable[] = "프로필 사진을 읽지 못했습니다.";
constexpr char kAvatarTooLarge[] = "프로필 사진은 10MB 이하만 업로드할 수 있습니다.";
// The sentence above spells out 10 MB, so a change to this limit must change that text too.
constexpr qsizetype kAvatarLimit = protocol::profile_image::kMaxPictureBytes;

} // namespace

QCoro::Task<std::optional<json::Json>> ProfileCalls::fetchUserProfile(BackendUser user)
{
    TableQuery query(u("user_profiles"));
    query.select(u("display_name, avatar_url, email")).eq(u("id"), user.id).limit(1);
    const json::Json rows = co_await SharedBackendClient::get().select(query);
    // The order matters: front() on an empty array is undefined, so emptiness is ruled out first.
    if (!rows.is_array() || rows.empty() || !rows.front().is_object())
        co_return std::nullopt;
    co_return rows.front();
}

QCoro::Task<QByteArray> ProfileCalls::fetchPicture(QUrl url)
{
    TransferOptions options;
    options.maxBytes = app_constants::kPictureMaxBytes;
    auto fetching = SharedBackendClient::get().fetch(std::move(url), options);
    const BackendTransport::Reply reply = co_await fetching;
    co_return reply.body;
}

QCoro::Task<BackendUser> ProfileCalls::updateProfile(std::optional<QString> avatarUrl, QString displayName)
{
    // A copy, so the user's id and metadata stay usable across the waits below, even if the
    // session changes meanwhile.
    const std::optional<BackendUser> user = SharedBackendClient::get().currentUser();
    if (!user)
        throw AuthException(u(kLoginRequired));
    const QString name = displayName.trimmed();
    // A blank address counts as none: "  " leaves p_avatar_url out of the call and the picture
    // keys in the metadata as they were.
    const std::optional<QString> avatar =
        avatarUrl && !avatarUrl->trimmed().isEmpty() ? std::optional<QString>(avatarUrl->trimmed()) : std::nullopt;

    json::Json params = json::Json::object();
    params["p_email"] = user->email.toStdString();
    params["p_display_name"] = name.toStdString();
    if (avatar)
        params["p_avatar_url"] = avatar->toStdString();
    (void)co_await SharedBackendClient::get().rpc(u("upsert_user_profile"), params);

    try {
        // Starts from the metadata already held, so keys not set below are sent back unchanged.
        json::Json metadata = user->userMetadata.is_object() ? user->userMetadata : json::Json::object();
        metadata["display_name"] = name.toStdString();
        metadata["full_name"] = name.toStdString();
        metadata["name"] = name.toStdString();
        if (avatar) {
            metadata["avatar_url"] = avatar->toStdString();
            metadata["picture"] = avatar->toStdString();
            metadata["profile_image_url"] = avatar->toStdString();
        }
        json::Json attributes = json::Json::object();
        attributes["data"] = metadata;
        const BackendUser updated = co_await SharedBackendClient::get().updateUser(attributes);
        co_return updated;
    } catch (...) {
        // The profile row is stored; the metadata catches up at the next save.
    }
    // Reached when the metadata update threw; if the session ended meanwhile, the copy taken at
    // the start is returned.
    co_return SharedBackendClient::get().currentUser().value_or(*user);
}

QCoro::Task<std::optional<QString>> ProfileCalls::pickAndUploadAvatar()
{
    const std::optional<BackendUser> user = SharedBackendClient::get().currentUser();
    if (!user)
        throw AuthException(u(kLoginRequired));
    const std::optional<ProfileImageClient::Picked> picked = co_await ProfileImageClient::pick();
    if (!picked)
        co_return std::nullopt;
    const QByteArray bytes = picked->bytes;
    if (bytes.isEmpty())
        throw AuthException(u(kAvatarUnreadable));
    // A picture of exactly the limit still passes.
    if (bytes.size() > kAvatarLimit)
        throw AuthException(u(kAvatarTooLarge));
    const QString contentType = picked->contentType;
    const bool png = contentType == QLatin1String("image/png");
    // The time in milliseconds gives a later upload a new address: user "ab" at 1700000000000 with
    // a PNG yields "ab/avatar_1700000000000.png". Any type other than image/png gets ".jpg".
    const QString path =
        user->id + u("/avatar_") + QString::number(Clock::instance().nowMs()) + (png ? u(".png") : u(".jpg"));
    TransferOptions options;
    options.stallLimit = kAvatarStallLimit;
    // A local before the wait: GCC 12 destroys the temporaries of an awaited full-expression a second time.
    auto upload =
        SharedBackendClient::get().uploadObject(u("avatars"), path, bytes, contentType, true, std::move(options));
    (void)co_await std::move(upload);
    co_return SharedBackendClient::get().publicObjectUrl(u("avatars"), path).toString();
}

QCoro::Task<bool> ProfileCalls::requestAccountDeletion()
{
    (void)co_await SessionRestore::ensureFresh();
    if (!SharedBackendClient::get().currentSession())
        co_return false;
    (void)co_await SharedBackendClient::get().rpc(u("request_account_deletion"));
    // Means the call returned without throwing; its answer is not examined. A later password
    // sign-in through EmailAuth::signIn tries to withdraw the request.
    co_return true;
}
