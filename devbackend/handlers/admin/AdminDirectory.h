#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

class State;

// The administrators' directory: one record per account in the shape the directory views read (account,
// membership and payment, usage, storage, recorder devices with their after-sales services, deletion). The
// devbackend's own accounts are worked out from their rows, so what a demo changes shows here; the seeded
// table admin_directory_users adds a few dozen made-up customers of every kind.
class AdminDirectory
{
public:
    static constexpr char kSeededUsers[] = "admin_directory_users";
    static constexpr int kMaxLimit = 200;

    /// The records matching the search (e-mail, name or a recorder's serial number, any case) and the filter
    /// ("all", "paid", "failed_pay", "refunded", "pending_delete"), newest sign-up first.
    [[nodiscard]] static Json list(State &state, const QString &search, const QString &filter, int limit, int offset);
};

} // namespace devbackend
