/*
 * Loads the seed as bytes of one JSON document, from a single file or from a folder whose parts
 * are merged. In a folder, seed.json is the base, and the files under tables and buckets are
 * entered by file name. The first file that fails ends the load, with the reason left in the
 * caller's error text.
 */
#include "model/SeedFiles.h"

#include "model/DevJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace devbackend {

namespace {

std::optional<Json> readObject(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the seed file %1").arg(path);
        return std::nullopt;
    }
    auto parsed = parseJson(file.readAll());
    if (!parsed || !parsed->is_object()) {
        *error = QStringLiteral("the seed file %1 is not a JSON object").arg(path);
        return std::nullopt;
    }
    return parsed;
}

// Adds every NAME.json of the folder under its name; sorted, so the merged document is the same on every start.
bool mergeFolder(const QDir &dir, Json &into, QString *error)
{
    // A folder that does not exist lists no files, so it adds nothing and still counts as success.
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        auto part = readObject(info.filePath(), error);
        if (!part)
            return false;
        // The complete base name drops only the last suffix, so "a.b.json" is entered as "a.b". An
        // entry of the same name already in the document is replaced.
        into[toStd(info.completeBaseName())] = std::move(*part);
    }
    return true;
}

} // namespace

std::optional<QByteArray> SeedFiles::read(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the seed %1").arg(path);
            return std::nullopt;
        }
        // A single file is returned byte for byte without being parsed, so bad JSON in it is not
        // reported here.
        return file.readAll();
    }
    const QDir dir(path);
    auto seed = readObject(dir.filePath(QStringLiteral("seed.json")), error);
    if (!seed)
        return std::nullopt;
    Json &tables = (*seed)["tables"];
    if (!tables.is_object())
        tables = Json::object();
    Json &storage = (*seed)["storage"];
    if (!storage.is_object())
        storage = Json::object();
    Json &buckets = storage["buckets"];
    if (!buckets.is_object())
        buckets = Json::object();
    if (!mergeFolder(QDir(dir.filePath(QStringLiteral("tables"))), tables, error)
        || !mergeFolder(QDir(dir.filePath(QStringLiteral("buckets"))), buckets, error))
        return std::nullopt;
    return dumpJson(*seed);
}

} // namespace devbackend
