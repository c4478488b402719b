/*
 * Reads two byte counts from a row and derives the used share from them.
 */
#include "features/workspace/domain/DesktopCloudStorageQuota.h"

#include <algorithm>

DesktopCloudStorageQuota DesktopCloudStorageQuota::fromRow(const json::Json &row)
{
    return DesktopCloudStorageQuota(json::parseInt(json::at(row, "quota_bytes")), json::parseInt(json::at(row, "used_bytes")));
}

double DesktopCloudStorageQuota::progress() const
{
    // Guards the division; 15 used of 10 gives 1.5, clamped to 1.0.
    if (m_quotaBytes < 1)
        return 0;
    return std::clamp(double(m_usedBytes) / double(m_quotaBytes), 0.0, 1.0);
}
