#include "features/workspace/data/OverrideFile.h"

#include "core/Clock.h"
#include "core/OwnerOnly.h"
#include "core/RoamingFolder.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

qint64 g_interruptAfter = -1;

} // namespace

QString OverrideFile::fileName(const QString &recordingId)
{
    static const QRegularExpression kOutside(QStringLiteral("[^A-Za-z0-9._-]"));
    QString name = recordingId.left(kMaxIdLength).replace(kOutside, QStringLiteral("_"));
    // Ids up to the bound keep the names files already have, so no saved correction is lost.
    if (recordingId.size() > kMaxIdLength)
        name += QString::fromLatin1(
            QCryptographicHash::hash(recordingId.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return name + QStringLiteral(".json");
}

QString OverrideFile::path(const QString &folder, const QString &recordingId)
{
    return RoamingFolder::folder(folder) + QLatin1Char('/') + fileName(recordingId);
}

bool OverrideFile::write(const QString &path, const json::Json &object)
{
    const QByteArray bytes = json::dump(object);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner-only also where an earlier run left the file readable to others: QSaveFile keeps a file's rights.
    (void)file.setPermissions(OwnerOnly::kFileRights);
    if (g_interruptAfter >= 0) {
        const qint64 cut = std::min<qint64>(g_interruptAfter, bytes.size());
        g_interruptAfter = -1;
        (void)file.write(bytes.left(cut));
        return false;  // never committed: the temporary file is dropped, as after a crash
    }
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

std::optional<json::Json> OverrideFile::readObject(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<json::Json> value = json::parse(file.readAll());
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

QString OverrideFile::savedAtNow()
{
    const QDateTime now = Clock::instance().now().toLocalTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> OverrideFile::readSavedAt(const json::Json &file)
{
    const json::Json &value = json::at(file, "savedAt");
    if (!value.is_string())
        return std::nullopt;
    const QString text = json::qstr(value.get<std::string>());
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time.toLocalTime();
}

void OverrideFile::interruptNextWriteForTesting(qint64 afterBytes)
{
    g_interruptAfter = afterBytes;
}
