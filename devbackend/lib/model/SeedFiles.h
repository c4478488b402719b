#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace devbackend {

// The seed as it is kept: a folder with seed.json (version, keys, auth settings, accounts), tables/NAME.json
// (one table each: its declaration and demo rows) and buckets/NAME.json (one storage bucket each), merged at
// load into the one document State reads. Each area adds its tables as files; nothing else changes.
class SeedFiles
{
public:
    /// The merged seed of the folder `dir` (a resource folder such as ":/devbackend" too), or of a single file
    /// holding the whole document; absent with a reason when a file is missing or not a JSON object.
    [[nodiscard]] static std::optional<QByteArray> read(const QString &path, QString *error);
};

} // namespace devbackend
