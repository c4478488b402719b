#include "cloud/DemoAudio.h"

#include "model/State.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <algorithm>

namespace devbackend {

namespace {

constexpr int kRate = 22'050;        // espeak-ng's own sample rate; mono, 16 bit
// The MP3's bit rate: speech needs no more, and it keeps a demo file near the size its recording is listed with
// (a client takes no more than that size, a tenth and a mebibyte).
constexpr int kBitrateKbps = 32;
constexpr int kNormalSpeed = 160;    // words per minute, the speed the seeded line times were taken at
constexpr int kFastestSpeed = 400;
constexpr qint64 kTailMs = 600;
const char *const kVoices[] = {"ko+m3", "ko+f2", "ko+m7", "ko+f4", "ko+m1", "ko+f1"};

QByteArray signature(const State &state, const QString &recordingId, const QString &expires)
{
    return QMessageAuthenticationCode::hash((recordingId + QLatin1Char('.') + expires).toUtf8(), state.jwtSecret(),
                                            QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Compares without stopping at the first difference, so the time taken tells nothing about the signature.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The samples of a 16-bit mono WAV file as espeak-ng writes it (a RIFF header, then "data").
QByteArray wavSamples(const QByteArray &wav)
{
    const qsizetype data = wav.indexOf("data");
    if (!wav.startsWith("RIFF") || data < 0 || data + 8 > wav.size())
        return {};
    return wav.mid(data + 8);
}

std::optional<QByteArray> speak(const QString &dir, const QString &voice, int speed, const QString &text, QString *error)
{
    const QString out = dir + QStringLiteral("/line.wav");
    QProcess p;
    p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voice, QStringLiteral("-s"), QString::number(speed),
                                          QStringLiteral("-w"), out, QStringLiteral("--"), text});
    if (!p.waitForFinished(30'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("espeak-ng failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return std::nullopt;
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("espeak-ng wrote nothing");
        return std::nullopt;
    }
    return wavSamples(f.readAll());
}

qint64 samplesAt(qint64 ms)
{
    return ms * kRate / 1000;
}

QByteArray wavFile(const QByteArray &samples)
{
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    QByteArray out = "RIFF" + le32(36 + quint32(samples.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1)
                     + le32(kRate) + le32(kRate * 2) + le16(2) + le16(16) + "data" + le32(quint32(samples.size()));
    return out + samples;
}

} // namespace

QString DemoAudio::signedUrl(const State &state, const QString &baseUrl, const QString &recordingId)
{
    const QString expires = QString::number(state.now() + 3600);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("r"), recordingId);
    q.addQueryItem(QStringLiteral("e"), expires);
    q.addQueryItem(QStringLiteral("s"), QString::fromLatin1(signature(state, recordingId, expires)));
    return baseUrl + QStringLiteral("/functions/v1/cloud-recording-audio?") + q.toString(QUrl::FullyEncoded);
}

bool DemoAudio::verify(const State &state, const QString &recordingId, const QString &expires, const QString &sig)
{
    bool ok = false;
    const qint64 until = expires.toLongLong(&ok);
    if (!ok || until < state.now())
        return false;
    const QByteArray expected = signature(state, recordingId, expires);
    return sameBytes(sig.toLatin1(), expected);
}

std::optional<QByteArray> DemoAudio::mp3For(const QString &cacheDir, const QString &recordingId, const Json &lines,
                                            QString *error)
{
    // The cache key covers the lines and the bit rate, so a changed transcript makes new audio.
    const QByteArray key =
        QCryptographicHash::hash(dumpJson(lines) + QByteArray::number(kBitrateKbps), QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    QString safeId = recordingId;
    safeId.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("_"));
    // A recording's own audio, put in the folder beside the made ones (a seed's two-hour meeting, which no voice
    // speaks in a bearable time), is served as it is, whatever its lines.
    if (QFile own(cacheDir + QLatin1Char('/') + safeId.left(64) + QStringLiteral(".mp3")); own.open(QIODevice::ReadOnly))
        return own.readAll();
    const QString cached = cacheDir + QLatin1Char('/') + safeId.left(64) + QLatin1Char('-') + QString::fromLatin1(key)
                           + QStringLiteral(".mp3");
    if (QFile f(cached); f.open(QIODevice::ReadOnly))
        return f.readAll();

    QTemporaryDir work;
    if (!work.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return std::nullopt;
    }
    QStringList speakers;
    QByteArray samples;
    for (const Json &line : lines) {
        const QString speaker = textAt(line, "speaker");
        if (!speakers.contains(speaker))
            speakers << speaker;
        const char *voice = kVoices[speakers.indexOf(speaker) % int(std::size(kVoices))];
        const qint64 start = line.value("startMs", Json(0)).is_number() ? line["startMs"].get<qint64>() : 0;
        const qint64 end = line.value("endMs", Json(0)).is_number() ? line["endMs"].get<qint64>() : start;
        const qint64 slot = samplesAt(std::max<qint64>(end - start, 200)) * 2;
        auto spoken = speak(work.path(), QString::fromLatin1(voice), kNormalSpeed, textAt(line, "text"), error);
        if (!spoken)
            return std::nullopt;
        // Another espeak-ng may speak slower than the one the times were taken with: speed up to fit the slot.
        if (spoken->size() > slot) {
            const int faster = std::min<int>(kFastestSpeed, int(kNormalSpeed * double(spoken->size()) / double(slot)) + 10);
            spoken = speak(work.path(), QString::fromLatin1(voice), faster, textAt(line, "text"), error);
            if (!spoken)
                return std::nullopt;
        }
        const qsizetype at = qsizetype(samplesAt(start) * 2);
        if (samples.size() < at)
            samples.append(QByteArray(at - samples.size(), '\0'));
        samples.truncate(at);
        samples.append(spoken->left(slot));
    }
    if (!lines.empty()) {
        const Json &last = lines.back();
        const qint64 end = last.value("endMs", Json(0)).is_number() ? last["endMs"].get<qint64>() : 0;
        const qsizetype total = qsizetype(samplesAt(end + kTailMs) * 2);
        if (samples.size() < total)
            samples.append(QByteArray(total - samples.size(), '\0'));
    }

    const QString wav = work.path() + QStringLiteral("/all.wav");
    const QString mp3 = work.path() + QStringLiteral("/all.mp3");
    if (QFile f(wav); !f.open(QIODevice::WriteOnly) || f.write(wavFile(samples)) < 0) {
        *error = QStringLiteral("cannot write the WAV file");
        return std::nullopt;
    }
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("m"),
                                        QStringLiteral("-b"), QString::number(kBitrateKbps), wav, mp3});
    if (!lame.waitForFinished(60'000) || lame.exitStatus() != QProcess::NormalExit || lame.exitCode() != 0) {
        *error = QStringLiteral("lame failed: ") + QString::fromLocal8Bit(lame.readAllStandardError()).trimmed();
        return std::nullopt;
    }
    QFile encoded(mp3);
    if (!encoded.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("lame wrote nothing");
        return std::nullopt;
    }
    const QByteArray bytes = encoded.readAll();
    QDir().mkpath(cacheDir);
    QSaveFile out(cached);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        (void)out.commit();
    return bytes;
}

} // namespace devbackend
