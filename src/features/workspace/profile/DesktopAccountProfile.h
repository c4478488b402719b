#pragma once

#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

struct BackendUser;

// The signed-in user as the workspace shows them, made from the backend's user record and, when there is one,
// the user's row of `user_profiles`.
class DesktopAccountProfile
{
public:
    /// Display name, picture and provider label by the fallbacks of the profile row, the user metadata, the
    /// sign-in identity's data and the e-mail address. The display name is never empty.
    [[nodiscard]] static DesktopAccountProfile fromUser(const BackendUser &user,
                                                        const std::optional<json::Json> &profile = std::nullopt);

    /// A new display name; the avatar address replaced only when one is given; the provider label kept.
    [[nodiscard]] DesktopAccountProfile copyWith(const QString &displayName,
                                                 const std::optional<QString> &avatarUrl = std::nullopt) const;

    [[nodiscard]] const QString &displayName() const { return m_displayName; }
    [[nodiscard]] const QString &providerLabel() const { return m_providerLabel; }
    [[nodiscard]] const std::optional<QString> &avatarUrl() const { return m_avatarUrl; }

    /// The label shown for a sign-in provider name.
    [[nodiscard]] static QString providerLabelFor(const std::optional<QString> &provider);

    friend bool operator==(const DesktopAccountProfile &, const DesktopAccountProfile &) = default;

private:
    DesktopAccountProfile(QString displayName, QString providerLabel, std::optional<QString> avatarUrl);

    QString m_displayName;
    QString m_providerLabel;
    std::optional<QString> m_avatarUrl;
};
