#pragma once

#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// The auth service's user record as the client reads it. The whole record is kept as it came, so a saved
// session written back by toJson() keeps every field the backend sent, also the ones the app does not read.
struct BackendUser
{
    struct Identity
    {
        QString id;
        QString provider;       // "email", "google", "apple"
        json::Json identityData = json::Json::object();
    };

    QString id;
    QString email;
    json::Json userMetadata = json::Json::object();  // `user_metadata`: display name and picture keys
    json::Json appMetadata = json::Json::object();   // `app_metadata`: its `provider` names the sign-in provider
    QList<Identity> identities;
    json::Json raw = json::Json::object();

    /// Reads a user record; nullopt unless it is an object with a non-empty text `id`. Metadata that is not an
    /// object counts as empty, identities that are not objects are skipped.
    [[nodiscard]] static std::optional<BackendUser> fromJson(const json::Json &value);
    [[nodiscard]] json::Json toJson() const;
};
