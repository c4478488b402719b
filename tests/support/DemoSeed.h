#pragma once

// The devbackend's seed as tests and benchmarks read it: one AI result of its table of AI results, by the row's id.

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopCloudAiResult.h"

#include <QFile>
#include <QString>

#include <optional>

namespace demo_seed {

/// The result of row `id` in the seed's AI-results table at `tablePath`; nothing when the file cannot be read or
/// holds no such row.
inline std::optional<DesktopCloudAiResult> aiResult(const QString &tablePath, QLatin1StringView id)
{
    QFile seed(tablePath);
    if (!seed.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<json::Json> table = json::parse(seed.readAll());
    if (!table)
        return std::nullopt;
    for (const json::Json &row : json::at(*table, "rows"))
        if (json::textAt(row, "id") == id)
            return DesktopCloudAiResult::fromJson(json::at(row, "result"));
    return std::nullopt;
}

} // namespace demo_seed
