/*
 * Turns a recording's tick map into one flat JSON object, line text to true or false, and back;
 * save and load get their path from the same call, so a load reads what the last save wrote.
 */
#include "features/workspace/data/DesktopActionStore.h"

#include "features/workspace/data/OverrideFile.h"

#include <nlohmann/json.hpp>

QString DesktopActionStore::file(const QString &recordingId)
{
    return OverrideFile::path(QString::fromLatin1(kFolder), recordingId);
}

DesktopActionStore::Checks DesktopActionStore::load(const QString &recordingId)
{
    Checks checks;
    const std::optional<json::Json> object = OverrideFile::readObject(file(recordingId));
    if (!object)
        return checks;
    // A member of another type is skipped by itself, so {"a": true, "b": 1} loads as "a" alone.
    for (const auto &[name, value] : object->items())
        if (value.is_boolean())
            checks.insert(json::qstr(name), value.get<bool>());
    return checks;
}

bool DesktopActionStore::save(const QString &recordingId, const Checks &checks)
{
    json::Json object = json::Json::object();
    for (auto it = checks.cbegin(); it != checks.cend(); ++it)
        object[json::str(it.key())] = it.value();
    return OverrideFile::write(file(recordingId), object);
}
