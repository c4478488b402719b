#pragma once

#include "core/JsonReaders.h"

#include <QString>

#include <optional>

// The release rules of the desktop app as the backend states them.
struct AppReleaseGate
{
    QString latestVersion = QStringLiteral("0.0.0");
    QString minSupportedVersion = QStringLiteral("0.0.0");
    QString downloadUrl;
    std::optional<QString> noticeTitle;
    std::optional<QString> noticeBody;
    bool noticeActive = false;

    /// Reads the `data` map of the backend's answer; every text takes the text form of whatever stands there.
    [[nodiscard]] static AppReleaseGate fromJson(const json::Json &data);
};

/// -1, 0 or 1 as version a is older than, equal to or newer than b. Only the first three dot-separated numbers
/// count; a build suffix after "+" is ignored; a piece that is not an integer counts as 0.
[[nodiscard]] int compareAppVersion(const QString &a, const QString &b);
