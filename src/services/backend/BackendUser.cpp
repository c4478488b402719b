/*
 * Translates between the auth service's JSON user record and BackendUser. Reading checks the id
 * first, copies the parts the app uses into members and stores the untouched record in raw.
 * Writing goes the other way: it starts from raw and lays the members over it, so a field without
 * a member survives the round trip.
 */
#include "services/backend/BackendUser.h"

std::optional<BackendUser> BackendUser::fromJson(const json::Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const json::Json &id = json::at(value, "id");
    // The type is tested before get<std::string>(), which throws on a value that is not a string.
    if (!id.is_string() || id.get<std::string>().empty())
        return std::nullopt;

    BackendUser user;
    user.id = json::qstr(id.get<std::string>());
    user.email = json::textAt(value, "email");
    user.userMetadata = json::object(json::at(value, "user_metadata"));
    user.appMetadata = json::object(json::at(value, "app_metadata"));
    for (const json::Json &entry : json::array(json::at(value, "identities"))) {
        if (!entry.is_object())
            continue;
        Identity identity;
        identity.id = json::textAt(entry, "id");
        identity.provider = json::textAt(entry, "provider");
        identity.identityData = json::object(json::at(entry, "identity_data"));
        user.identities << identity;
    }
    user.raw = value;
    return user;
}

json::Json BackendUser::toJson() const
{
    // Fields set in code win over what was read, so a user built or changed here serialises as it stands.
    json::Json out = raw.is_object() ? raw : json::Json::object();
    out["id"] = json::str(id);
    if (json::textAt(out, "email") != email)  // an absent or null e-mail stays as it was
        out["email"] = json::str(email);
    out["user_metadata"] = userMetadata.is_object() ? userMetadata : json::Json::object();
    out["app_metadata"] = appMetadata.is_object() ? appMetadata : json::Json::object();
    // An emptied list is still written when the record had the key, so removed identities do not
    // come back from raw; a record without the key does not gain one.
    if (!identities.isEmpty() || out.contains("identities")) {
        json::Json list = json::Json::array();
        const json::Json previous = json::array(json::at(raw, "identities"));
        for (const Identity &identity : identities) {
            // Keep each identity's other fields (created_at, last_sign_in_at) when it came from the backend.
            json::Json entry = json::Json::object();
            // Matching is by id, so reordered identities keep their own extra fields; one with an
            // empty id starts from an empty object.
            for (const json::Json &old : previous)
                if (old.is_object() && json::textAt(old, "id") == identity.id && !identity.id.isEmpty())
                    entry = old;
            entry["id"] = json::str(identity.id);
            entry["provider"] = json::str(identity.provider);
            entry["identity_data"] = identity.identityData.is_object() ? identity.identityData : json::Json::object();
            list.push_back(std::move(entry));
        }
        out["identities"] = std::move(list);
    }
    return out;
}
