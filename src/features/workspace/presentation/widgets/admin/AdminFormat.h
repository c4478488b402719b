#pragma once

#include "core/JsonReaders.h"

#include <QString>

// The directory's wordings of one user record's values, without locale formatting. Each takes the record's
// JSON value as it stands (null and absent alike).
class AdminFormat
{
public:
    AdminFormat() = delete;

    /// "0B" up to 0; else B, KB, MB, GB, TB by 1024, one decimal below 10 above bytes (1024 gives "1.0KB").
    [[nodiscard]] static QString bytes(const json::Json &value);
    /// "2025.03.07" in local time; "-" for an empty, absent or unreadable text.
    [[nodiscard]] static QString date(const json::Json &value);
    /// "2025.03.07 09:05" in local time; "-" likewise.
    [[nodiscard]] static QString dateTime(const json::Json &value);
    /// "0분" below a second; "30분", "1시간 30분".
    [[nodiscard]] static QString duration(const json::Json &seconds);
    /// "12,000원".
    [[nodiscard]] static QString won(qint64 amount);
    /// A count: integers, reals cut to their integer part, null and absent as 0.
    [[nodiscard]] static qint64 count(const json::Json &value);
    [[nodiscard]] static QString serviceType(const QString &key);
    [[nodiscard]] static QString releaseReason(const QString &key);
};
