/*
 * Builds the release rules from the backend's JSON and orders version texts, which both go through
 * versionNumbers() so that they compare as numbers.
 */
#include "services/AppReleaseGate.h"

#include <QStringList>

#include <array>

AppReleaseGate AppReleaseGate::fromJson(const json::Json &data)
{
    AppReleaseGate gate;
    gate.latestVersion = json::textAt(data, "latestVersion", QStringLiteral("0.0.0"));
    gate.minSupportedVersion = json::textAt(data, "minSupportedVersion", QStringLiteral("0.0.0"));
    gate.downloadUrl = json::textAt(data, "downloadUrl");
    gate.noticeTitle = json::optionalTextAt(data, "noticeTitle");
    gate.noticeBody = json::optionalTextAt(data, "noticeBody");
    gate.noticeActive = json::flagAt(data, "noticeActive");
    return gate;
}

namespace {

std::array<qint64, 3> versionNumbers(const QString &version)
{
    // The build suffix goes first, so "1.4.2+7" gives {1, 4, 2}; a short "2.1" leaves the last
    // place at 0 and equals "2.1.0".
    const QString core = version.section(QLatin1Char('+'), 0, 0);
    const QStringList pieces = core.split(QLatin1Char('.'));
    std::array<qint64, 3> numbers{0, 0, 0};
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const qint64 n = pieces.at(i).trimmed().toLongLong(&ok);
        numbers[i] = ok ? n : 0;
    }
    return numbers;
}

} // namespace

int compareAppVersion(const QString &a, const QString &b)
{
    const auto x = versionNumbers(a);
    const auto y = versionNumbers(b);
    // The leftmost difference decides: "1.10.0" against "1.9.3" stops at 10 > 9 and gives 1, where
    // comparing text would give -1.
    for (int i = 0; i < 3; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}
