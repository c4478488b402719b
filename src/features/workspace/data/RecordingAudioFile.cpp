#include "features/workspace/data/RecordingAudioFile.h"

#include "features/workspace/data/OwnerOnlyFolder.h"
#include "services/backend/BackendClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kPrefix = QStringLiteral("velmora_audio_");
const QString kSuffix = QStringLiteral(".mp3");
constexpr int kHashDigits = 16;

bool safeInName(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

} // namespace

QString RecordingAudioFile::defaultFolder()
{
    return OwnerOnlyFolder::underCache(QStringLiteral("audio"));
}

QString RecordingAudioFile::fileNameFor(const QString &recordingId)
{
    QString safe = recordingId;
    for (QChar &c : safe)
        if (!safeInName(c))
            c = u'_';
    if (safe.size() > kMaxIdLength) {
        const QByteArray hash = QCryptographicHash::hash(recordingId.toUtf8(), QCryptographicHash::Sha256).toHex();
        safe = safe.left(kMaxIdLength) + QString::fromLatin1(hash.left(kHashDigits));
    }
    return kPrefix + safe + kSuffix;
}

QCoro::Task<std::optional<QString>> RecordingAudioFile::download(BackendClient &client, QUrl url, QString folder,
                                                                 QString recordingId)
{
    if (!OwnerOnlyFolder::prepare(folder))
        co_return std::nullopt;
    const QString path = QDir(folder).filePath(fileNameFor(recordingId));
    if (!OwnerOnlyFolder::clearName(path))
        co_return std::nullopt;
    TransferOptions options;
    options.timeout = kDownloadLimit;
    options.maxBytes = kMaxBytes;
    try {
        co_await client.fetchToFile(std::move(url), path, std::move(options));
    } catch (...) {
        // Any failure (the status, the limits, the network, the disk) leaves the address to the player.
        co_return std::nullopt;
    }
    if (QFileInfo(path).size() <= 0) {
        QFile::remove(path);
        co_return std::nullopt;
    }
    // As the system writes paths: the Windows player takes the text as it is (folder and name joined with "\").
    co_return QDir::toNativeSeparators(path);
}

void RecordingAudioFile::removeOthers(const QString &folder, const QString &keep)
{
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo &entry : entries)
        if (entry.absoluteFilePath() != kept)
            QFile::remove(entry.absoluteFilePath());
}
