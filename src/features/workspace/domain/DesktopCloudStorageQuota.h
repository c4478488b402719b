#pragma once

#include "core/JsonReaders.h"

// How much of the account's cloud storage is used.
class DesktopCloudStorageQuota
{
public:
    DesktopCloudStorageQuota(qint64 quotaBytes, qint64 usedBytes) : m_quotaBytes(quotaBytes), m_usedBytes(usedBytes) {}

    /// A row with `quota_bytes` and `used_bytes` (numbers or numbers as text; anything else is 0).
    [[nodiscard]] static DesktopCloudStorageQuota fromRow(const json::Json &row);

    [[nodiscard]] qint64 quotaBytes() const { return m_quotaBytes; }
    [[nodiscard]] qint64 usedBytes() const { return m_usedBytes; }
    /// The used share in 0..1; 0 without a quota.
    [[nodiscard]] double progress() const;

    friend bool operator==(const DesktopCloudStorageQuota &, const DesktopCloudStorageQuota &) = default;

private:
    qint64 m_quotaBytes;
    qint64 m_usedBytes;
};
