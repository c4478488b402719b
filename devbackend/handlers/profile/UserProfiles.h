#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

class State;

// The table user_profiles, one row per account keyed by the user id, shared by the profile procedures.
class UserProfiles
{
public:
    static constexpr char kTable[] = "user_profiles";
    /// Days between a deletion request and the deletion.
    static constexpr qint64 kDeletionGraceDays = 30;

    /// The user's profile row, or null when the account has none yet.
    static Json *find(State &state, const QString &userId);
};

} // namespace devbackend
