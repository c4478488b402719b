#include "features/workspace/data/RecordingAudioFile.h"

#include "core/async/OffThread.h"
#include "features/workspace/data/OwnerOnlyFolder.h"
#include "services/backend/BackendClient.h"
#include "services/backend/PiecewiseFileWriter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace {

const QString kPrefix = QStringLiteral("velmora_audio_");
const QString kSuffix = QStringLiteral(".mp3");
// A file on its way out: never a recording's name (those end in kSuffix) nor a save's temporary one.
const QString kAsideSuffix = QStringLiteral(".gone");
constexpr int kHashDigits = 16;

bool safeInName(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

// The pieces of a download the program did not live to finish. No download runs past kDownloadLimit, so a part
// untouched for twice that belongs to none still running.
void removeAbandonedParts(const QString &folder)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-2 * RecordingAudioFile::kDownloadLimit.count());
    const QFileInfoList parts = QDir(folder).entryInfoList({kPrefix + QLatin1Char('*') + PiecewiseFileWriter::kPartSuffix},
                                                           QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo &part : parts)
        if (part.lastModified().toUTC() < before)
            QFile::remove(part.absoluteFilePath());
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

qint64 RecordingAudioFile::byteLimitFor(qint64 listedBytes)
{
    if (listedBytes <= 0 || listedBytes >= kMaxBytes)
        return kMaxBytes;
    return std::min(kMaxBytes, listedBytes + listedBytes / 10 + kSlackBytes);
}

bool RecordingAudioFile::looksLikeAudio(const QByteArray &head)
{
    const auto byte = [&head](qsizetype i) { return i < head.size() ? static_cast<unsigned char>(head.at(i)) : 0; };
    if (head.startsWith("ID3"))
        return true;
    // An MP3 (or ADTS) frame begins with eleven set bits.
    if (byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0)
        return true;
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return true;
    return head.mid(4, 4) == "ftyp";
}

QCoro::Task<std::optional<QString>> RecordingAudioFile::download(BackendClient &client, QUrl url, QString folder,
                                                                 QString recordingId, qint64 listedBytes)
{
    // The disk's part (the folder's checks, the file that stood under the name, the body written as it arrives)
    // runs on the pool; gathered whole on the window's thread first, a two-hour recording's 43 MB held it about
    // 40 ms at each choice.
    const QString path = QDir(folder).filePath(fileNameFor(recordingId));
    // The client may go while the folder is seen to (a sign-out): then nothing is fetched.
    QPointer<BackendClient> alive(&client);
    auto clearing = async::offThread("audio folder", [folder, path]() {
        if (!OwnerOnlyFolder::prepare(folder) || !OwnerOnlyFolder::clearName(path))
            return false;
        removeAbandonedParts(folder);
        return true;
    });
    if (!co_await clearing || !alive)
        co_return std::nullopt;
    TransferOptions options;
    options.timeout = kDownloadLimit;
    options.maxBytes = byteLimitFor(listedBytes);
    try {
        co_await client.fetchToFile(std::move(url), path, std::move(options));
    } catch (...) {
        // Any failure (the status, the limits, the network, the disk) leaves the address to the player.
        co_return std::nullopt;
    }
    // Only audio reaches the player as a file; anything else (an HTML page the address answered with) leaves the
    // player the address, as a failed download does.
    auto checking = async::offThread("audio check", [path]() {
        QFile written(path);
        if (written.open(QIODevice::ReadOnly) && looksLikeAudio(written.read(12)))
            return true;
        written.close();
        QFile::remove(path);
        return false;
    });
    if (!co_await checking)
        co_return std::nullopt;
    // As the system writes paths: the Windows player takes the text as it is (folder and name joined with "\").
    co_return QDir::toNativeSeparators(path);
}

QCoro::Task<> RecordingAudioFile::removeOthers(QString folder, QString keep)
{
    // Unlinking a two-hour recording's file held the window 18-24 ms. A rename is quick, and the deletion on the
    // pool then touches only what was renamed aside: a download of the same recording that lands meanwhile
    // writes the name afresh and stays.
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (path != kept)
            QFile::rename(path, path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + kAsideSuffix);
    }
    auto deleting = async::offThread("audio removal", [folder = std::move(folder)]() {
        const QDir dir(folder);
        const QFileInfoList aside = dir.entryInfoList({kPrefix + QLatin1Char('*') + kAsideSuffix},
                                                      QDir::Files | QDir::System | QDir::Hidden);
        for (const QFileInfo &entry : aside)
            QFile::remove(entry.absoluteFilePath());
    });
    co_await deleting;
}
