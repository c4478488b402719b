/*
 * Builds the name, provider label and picture address shown for a signed-in user out of a backend
 * user record and an optional profile row. fromUser asks its sources in falling priority and goes
 * to the next only while a value is still missing. Blank text counts as missing, so an empty field
 * in a stronger source never hides a usable one in a weaker source. The values then meet in the
 * private constructor, which copyWith also uses to make a changed copy.
 */
#include "features/workspace/profile/DesktopAccountProfile.h"

#include "core/DisplayText.h"
#include "features/workspace/profile/ProfileTexts.h"
#include "services/backend/BackendUser.h"

#include <initializer_list>

namespace {

constexpr std::initializer_list<const char *> kNameKeys = {"display_name", "full_name", "name", "user_name",
                                                           "preferred_username"};
constexpr std::initializer_list<const char *> kPictureKeys = {"avatar_url", "picture", "profile_image_url",
                                                              "photo_url"};

// The order of keys is their priority. With {"full_name": "  ", "name": "Kim"} the blank full_name
// trims to nothing and is passed over, so the result is "Kim".
std::optional<QString> firstText(const std::optional<json::Json> &map, std::initializer_list<const char *> keys)
{
    if (!map || !map->is_object())
        return std::nullopt;
    for (const char *key : keys) {
        const json::Json &value = json::at(*map, key);
        if (value.is_null())
            continue;
        const QString text = DisplayText::oneLine(json::text(value)).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

std::optional<QString> appProvider(const BackendUser &user)
{
    return json::optionalTextAt(user.appMetadata, "provider");
}

// Prefers the identity whose provider matches the app metadata, then the first identity. The empty
// object at the end lets firstText find nothing without a special case in fromUser.
json::Json primaryIdentityData(const BackendUser &user)
{
    const std::optional<QString> provider = appProvider(user);
    if (provider) {
        for (const BackendUser::Identity &identity : user.identities) {
            if (identity.provider == *provider) {
                if (identity.identityData.is_object())
                    return identity.identityData;
                // Only the first identity of that provider counts; when its data is not an object,
                // the search falls through to the first identity of the list.
                break;
            }
        }
    }
    if (!user.identities.isEmpty() && user.identities.first().identityData.is_object())
        return user.identities.first().identityData;
    return json::Json::object();
}

std::optional<QString> emailLocalPart(const QString &email)
{
    if (email.trimmed().isEmpty())
        return std::nullopt;
    const QString local = email.section(QLatin1Char('@'), 0, 0).trimmed();
    // "@example.com" has no mailbox: no name from it rather than an empty one.
    if (local.isEmpty())
        return std::nullopt;
    return local;
}

} // namespace

DesktopAccountProfile::DesktopAccountProfile(QString displayName, QString providerLabel,
                                             std::optional<QString> avatarUrl)
    : m_displayName(std::move(displayName)), m_providerLabel(std::move(providerLabel)), m_avatarUrl(std::move(avatarUrl))
{
}

DesktopAccountProfile DesktopAccountProfile::fromUser(const BackendUser &user, const std::optional<json::Json> &profile)
{
    const std::optional<json::Json> metadata = user.userMetadata;
    const std::optional<json::Json> identityData = primaryIdentityData(user);

    // From the profile row only display_name is read, and it wins over anything the sign-in
    // provider supplied.
    std::optional<QString> name = firstText(profile, {"display_name"});
    if (!name)
        name = firstText(metadata, kNameKeys);
    if (!name)
        name = firstText(identityData, kNameKeys);
    if (!name)
        name = emailLocalPart(user.email);

    std::optional<QString> avatar = firstText(profile, {"avatar_url"});
    if (!avatar)
        avatar = firstText(metadata, kPictureKeys);
    if (!avatar)
        avatar = firstText(identityData, kPictureKeys);

    std::optional<QString> provider = appProvider(user);
    if (!provider && !user.identities.isEmpty())
        provider = user.identities.first().provider;

    return DesktopAccountProfile(name.value_or(profile_texts::defaultName()), providerLabelFor(provider), avatar);
}

// The comparison is case-sensitive, and a provider not listed here is shown under its raw name.
QString DesktopAccountProfile::providerLabelFor(const std::optional<QString> &provider)
{
    if (!provider || provider->isEmpty())
        return profile_texts::providerBackend();
    if (*provider == QLatin1String("google"))
        return profile_texts::providerGoogle();
    if (*provider == QLatin1String("apple"))
        return profile_texts::providerApple();
    if (*provider == QLatin1String("email"))
        return profile_texts::providerEmail();
    return *provider;
}

// Leaving out the address keeps the old picture, so a copy without a picture cannot be made from
// one that has it. The name is taken as given, so the caller checks that it is not empty.
DesktopAccountProfile DesktopAccountProfile::copyWith(const QString &displayName,
                                                      const std::optional<QString> &avatarUrl) const
{
    return DesktopAccountProfile(displayName, m_providerLabel, avatarUrl ? avatarUrl : m_avatarUrl);
}
