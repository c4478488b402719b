#pragma once

// The devbackend seeds the workspace benchmarks run on, written into a folder of the benchmark's own:
//   demo      the compiled-in demo data: twelve recordings of the demo account, the first one shown at the opening;
//   hundred   the demo account's recordings made up to 100 with copies of its own (and of their AI rows), a week
//             apart going back;
//   twoHours  the hundred, two of them replaced by two meetings of two hours each on the newest day, right after
//             the first recording: 10,000 transcript lines of four speakers (0.72 s each) and an MP3 of two hours
//             (mono, 22,050 Hz, 48 kbit/s, as the recorder writes) that the devbackend serves as their audio.
// The MP3 is made once with lame and kept in the benchmarks' cache folder.

#include "DevBackendLauncher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <optional>
#include <vector>

namespace workspace_seed {

using Json = DevBackendLauncher::Json;

enum class Kind { Demo, Hundred, TwoHours };

inline constexpr char kMeetingA[] = "c1a00003-0000-4000-8000-000000000001";
inline constexpr char kMeetingB[] = "c1a00003-0000-4000-8000-000000000002";
inline constexpr int kMeetingLines = 10'000;
inline constexpr qint64 kMeetingMs = 2LL * 60 * 60 * 1000;
inline constexpr qint64 kLineMs = kMeetingMs / kMeetingLines;  // 720 ms

inline QString isoShifted(const std::string &iso, int days)
{
    return QDateTime::fromString(QString::fromStdString(iso), Qt::ISODateWithMs).addDays(days).toString(Qt::ISODateWithMs);
}

/// The demo seed with the demo account's audio recordings made up to `total` with copies of its own.
inline Json hundred(int total = 100)
{
    Json seed = DevBackendLauncher::defaultSeed();
    Json &recordings = seed["tables"]["cloud_recording_objects"]["rows"];
    Json &aiRows = seed["tables"]["cloud_recording_ai_results"]["rows"];
    std::vector<Json> audio;
    for (const Json &row : recordings)
        if (row["object_type"] == "audio" && row["status"] == "active")
            audio.push_back(row);
    const Json originalAi = aiRows;
    for (int i = 0; int(audio.size()) + i < total; ++i) {
        const Json &base = audio[size_t(i) % audio.size()];
        const int days = -7 * (i / int(audio.size()) + 1);
        Json copy = base;
        const std::string id = QStringLiteral("c1a00002-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString();
        copy["id"] = id;
        const QString recorded = isoShifted(base["recorded_at"].get<std::string>(), days);
        copy["recorded_at"] = recorded.toStdString();
        copy["created_at"] = isoShifted(base["created_at"].get<std::string>(), days).toStdString();
        copy["uploaded_at"] = isoShifted(base["uploaded_at"].get<std::string>(), days).toStdString();
        copy["file_name"] = (QDateTime::fromString(recorded, Qt::ISODateWithMs).toString(QStringLiteral("yyyyMMddHHmmss"))
                             + QStringLiteral(".m4a")).toStdString();
        recordings.push_back(copy);
        for (const Json &ai : originalAi) {
            if (ai["recording_id"] != base["id"])
                continue;
            Json aiCopy = ai;
            aiCopy["id"] = QStringLiteral("ai-h%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            aiCopy["recording_id"] = id;
            aiCopy["created_at"] = isoShifted(ai["created_at"].get<std::string>(), days).toStdString();
            aiRows.push_back(aiCopy);
            break;
        }
    }
    return seed;
}

/// Line i of a meeting: four speakers in turn, one to three rows of text at the pane's width.
inline Json meetingLine(int i)
{
    static const char *const speakers[] = {"김하늘", "박지민", "이도윤", "최서연"};
    static const char *const openings[] = {"네, 그 부분은", "제가 확인해 보니", "지난 회의에서 말씀드린 대로", "고객 쪽 의견으로는",
                                          "일정상으로는", "예산 기준으로 보면", "디자인 팀에서는", "정리하자면"};
    static const char *const middles[] = {"다음 분기 계획에 반영하겠습니다.", "이번 주 안에 공유드리겠습니다.",
                                         "담당자를 정해서 진행하면 좋겠습니다.", "조금 더 검토가 필요해 보입니다.",
                                         "우선순위를 다시 맞춰야 할 것 같습니다."};
    QString text = QString::fromUtf8(openings[i % 8]) + QLatin1Char(' ') + QString::fromUtf8(middles[(i / 8) % 5]);
    if (i % 5 == 0)
        text += QStringLiteral(" 일정과 담당자, 예산과 위험 요소를 하나씩 짚어 보고 다음 회의까지 정리하겠습니다.");
    if (i % 11 == 0)
        text += QStringLiteral(" 특히 출시 전 점검 항목과 고객 안내 문구는 마케팅 팀과 함께 한 번 더 확인하고, 필요하면 별도 회의를 잡겠습니다.");
    const qint64 start = qint64(i) * kLineMs;
    return Json{{"speaker", speakers[i % 4]}, {"text", text.toStdString()}, {"startMs", start},
                {"endMs", start + kLineMs - 70}};
}

/// The hundred with two two-hour meetings in place of its two oldest copies, right after the first recording.
inline Json twoHours(qint64 audioBytes)
{
    Json seed = hundred(98);
    Json &recordings = seed["tables"]["cloud_recording_objects"]["rows"];
    Json &aiRows = seed["tables"]["cloud_recording_ai_results"]["rows"];
    Json demoAi;
    for (const Json &ai : aiRows)
        if (ai["id"] == "ai-0001")
            demoAi = ai;
    Json lines = Json::array();
    for (int i = 0; i < kMeetingLines; ++i)
        lines.push_back(meetingLine(i));
    const Json user = recordings.front()["user_id"];
    const struct
    {
        const char *id, *ai, *at, *name;
    } meetings[] = {{kMeetingA, "ai-m001", "2026-12-15T01:00:00.000000Z", "20261215100000.m4a"},
                    {kMeetingB, "ai-m002", "2026-12-15T01:30:00.000000Z", "20261215103000.m4a"}};
    for (const auto &m : meetings) {
        recordings.push_back(Json{{"id", m.id}, {"user_id", user}, {"file_name", m.name}, {"size_bytes", audioBytes},
                                  {"status", "active"}, {"object_type", "audio"}, {"duration_ms", kMeetingMs},
                                  {"recorded_at", m.at}, {"created_at", m.at}, {"uploaded_at", m.at}});
        Json ai = demoAi;
        ai["id"] = m.ai;
        ai["recording_id"] = m.id;
        ai["transcript_count"] = kMeetingLines;
        ai["created_at"] = m.at;
        ai["result"]["transcriptSegments"] = lines;
        aiRows.push_back(ai);
    }
    return seed;
}

/// Two hours of a voice-like signal (a speaker's pitch per line, syllables at four a second, a pause after each
/// line) encoded by lame: ten minutes encoded without the bit reservoir and without a tag, repeated, so the frames
/// join into one stream of constant bit rate. Kept in `cacheDir`; its path, or nothing with `error` said.
inline std::optional<QString> meetingAudio(const QString &cacheDir, QString *error)
{
    const QString path = QDir(cacheDir).filePath(QStringLiteral("meeting-two-hours.mp3"));
    if (QFile::exists(path))
        return path;
    QDir().mkpath(cacheDir);
    constexpr int kRate = 22'050;
    constexpr int kPartSeconds = 600;
    QByteArray pcm(qsizetype(kRate) * kPartSeconds * 2, '\0');
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    const double pitches[] = {140, 210, 175, 245};
    for (qint64 n = 0; n < qint64(kRate) * kPartSeconds; ++n) {
        const qint64 ms = n * 1000 / kRate;
        const qint64 line = ms / kLineMs;
        const qint64 within = ms % kLineMs;
        if (within > kLineMs - 120)
            continue;
        const double t = double(n) / kRate;
        const double syllables = 0.5 + 0.5 * std::sin(2 * M_PI * 4 * t);
        const double f = pitches[line % 4];
        samples[n] = qint16(6000 * syllables * (std::sin(2 * M_PI * f * t) + 0.4 * std::sin(2 * M_PI * 2.7 * f * t)));
    }
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"), QStringLiteral("22.05"),
                                        QStringLiteral("--bitwidth"), QStringLiteral("16"), QStringLiteral("--signed"),
                                        QStringLiteral("--little-endian"), QStringLiteral("-m"), QStringLiteral("m"),
                                        QStringLiteral("-b"), QStringLiteral("48"), QStringLiteral("-t"), QStringLiteral("--nores"),
                                        QStringLiteral("-"), QStringLiteral("-")});
    if (!lame.waitForStarted()) {
        *error = QStringLiteral("lame did not start (scripts/setup installs it)");
        return std::nullopt;
    }
    lame.write(pcm);
    lame.closeWriteChannel();
    QByteArray part;
    while (lame.state() != QProcess::NotRunning || lame.bytesAvailable() > 0) {
        lame.waitForReadyRead(60'000);
        part += lame.readAllStandardOutput();
        if (lame.state() == QProcess::NotRunning && lame.bytesAvailable() == 0)
            break;
    }
    lame.waitForFinished(60'000);
    if (lame.exitStatus() != QProcess::NormalExit || lame.exitCode() != 0 || part.isEmpty()) {
        *error = QStringLiteral("lame failed: ") + QString::fromLocal8Bit(lame.readAllStandardError());
        return std::nullopt;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return std::nullopt;
    }
    for (qint64 done = 0; done < kMeetingMs / 1000; done += kPartSeconds)
        out.write(part);
    if (!out.commit()) {
        *error = out.errorString();
        return std::nullopt;
    }
    return path;
}

/// Writes the seed of `kind` into `dir` (and the meetings' audio into its data folder): the devbackend's arguments.
inline std::optional<QStringList> prepare(Kind kind, const QTemporaryDir &dir, const QString &cacheDir, QString *error)
{
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/audio"));
    QStringList arguments{QStringLiteral("--data-dir"), data};
    if (kind == Kind::Demo)
        return arguments;
    Json seed;
    if (kind == Kind::Hundred) {
        seed = hundred();
    } else {
        const std::optional<QString> audio = meetingAudio(cacheDir, error);
        if (!audio)
            return std::nullopt;
        for (const char *id : {kMeetingA, kMeetingB})
            if (!QFile::copy(*audio, data + QStringLiteral("/audio/") + QString::fromLatin1(id) + QStringLiteral(".mp3"))) {
                *error = QStringLiteral("the meeting's audio could not be copied");
                return std::nullopt;
            }
        seed = twoHours(QFileInfo(*audio).size());
    }
    const QString path = dir.filePath(QStringLiteral("seed.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(seed.dump())) < 0) {
        *error = QStringLiteral("the seed could not be written");
        return std::nullopt;
    }
    return arguments << QStringLiteral("--seed") << path;
}

} // namespace workspace_seed
