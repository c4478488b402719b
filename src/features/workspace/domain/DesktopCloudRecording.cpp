/*
 * Builds recordings from table rows, adds the counters of their AI rows and puts them into display
 * order. fromRow comes first and leaves the AI fields at their defaults; joinAndSort then matches
 * AI rows by recording id, replaces the matched recordings through copyWithAiResult and sorts the
 * list in place. The title and status label are worked out on request from the stored raw values.
 */
#include "features/workspace/domain/DesktopCloudRecording.h"

#include "core/Clock.h"
#include "core/DisplayText.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {
// Takes the first date that parses, not the first key present: an unreadable value under key also
// leads to fallbackKey. The result is converted to local time.
std::optional<QDateTime> firstDate(const json::Json &row, const char *key, const char *fallbackKey)
{
    auto date = json::parseDate(json::at(row, key));
    if (!date)
        date = json::parseDate(json::at(row, fallbackKey));
    if (!date)
        return std::nullopt;
    return date->toLocalTime();
}
} // namespace

DesktopCloudRecording DesktopCloudRecording::fromRow(const json::Json &row)
{
    DesktopCloudRecording r;
    r.m_id = json::textAt(row, "id");
    r.m_fileName = json::textAt(row, "file_name", QStringLiteral("녹음 파일"));
    r.m_sizeBytes = json::parseInt(json::at(row, "size_bytes"));
    r.m_recordedAt = firstDate(row, "recorded_at", "created_at").value_or(Clock::instance().now());
    // Has to follow the recording date, its last resort. The creation date is tried before that,
    // so an upload date can differ from the recording date even when none was sent.
    r.m_uploadedAt = firstDate(row, "uploaded_at", "created_at").value_or(r.m_recordedAt);
    r.m_status = json::textAt(row, "status", QStringLiteral("active"));
    return r;
}

DesktopCloudRecording DesktopCloudRecording::copyWithAiResult(const std::optional<json::Json> &aiRow) const
{
    if (!aiRow)
        return *this;
    DesktopCloudRecording r = *this;
    r.m_hasAiResult = true;
    r.m_transcriptCount = json::parseInt(json::at(*aiRow, "transcript_count"));
    r.m_summaryCount = json::parseInt(json::at(*aiRow, "summary_count"));
    r.m_hasMindmap = json::flagAt(*aiRow, "has_mindmap");
    return r;
}

QString DesktopCloudRecording::withoutAudioExtension(const QString &name)
{
    // \z rather than $: "$" would also match before a final line break.
    static const QRegularExpression extension(QStringLiteral("\\.(mp3|m4a|wav)\\z"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Works on a copy, and the anchored pattern removes one ending at most: "a.mp3.wav" becomes
    // "a.mp3".
    QString out = name;
    out.remove(extension);
    return out;
}

QString DesktopCloudRecording::displayTitle() const
{
    // Cleaned here, where every card, header and dialog takes the title from.
    const QString base = withoutAudioExtension(DisplayText::oneLine(m_fileName));
    // The recorder names its files by their time stamp; ASCII digits only, never checked as a date.
    static const QRegularExpression stamp(QStringLiteral("\\A([0-9]{4})([0-9]{2})([0-9]{2})([0-9]{2})([0-9]{2})[0-9]{2}"
                                                         "(?:_edit[0-9]+)?\\z"));
    // "20310205093012_edit2.m4a" has lost its extension by now and becomes "2031.02.05 09:30"; the
    // seconds and the edit number are matched but not shown.
    if (const auto m = stamp.match(base); m.hasMatch())
        return QStringLiteral("%1.%2.%3 %4:%5").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4),
                                                    m.captured(5));
    // A name that is nothing but an extension, such as ".mp3", ends up empty here.
    return base.isEmpty() ? QStringLiteral("녹음 파일") : base;
}

QString DesktopCloudRecording::statusLabel() const
{
    // Tested first, so a finished AI result hides whatever the status says.
    if (m_hasAiResult)
        return QStringLiteral("AI 완료");
    if (m_status == QLatin1String("active"))
        return QStringLiteral("음성");
    return m_status;
}

bool DesktopCloudRecording::displaysBefore(const DesktopCloudRecording &a, const DesktopCloudRecording &b)
{
    // Must order as the comparison in joinAndSort does, or a list sorted there would disagree with
    // this test.
    const QDate dayA = a.m_recordedAt.toLocalTime().date();
    const QDate dayB = b.m_recordedAt.toLocalTime().date();
    if (dayA != dayB)
        return dayA > dayB;
    return a.m_recordedAt < b.m_recordedAt;
}

void DesktopCloudRecording::joinAndSort(QList<DesktopCloudRecording> &recordings, const json::Json &aiRows)
{
    // Points into aiRows instead of copying each row, so aiRows must stay unchanged until the join
    // below is done.
    QHash<QString, const json::Json *> byRecording;
    if (aiRows.is_array()) {
        byRecording.reserve(qsizetype(aiRows.size()));
        for (const json::Json &row : aiRows) {
            const QString id = json::textAt(row, "recording_id");
            // insert replaces an earlier entry with the same id, which is how the later row wins.
            if (!id.isEmpty())
                byRecording.insert(id, &row);
        }
    }
    for (DesktopCloudRecording &recording : recordings) {
        const auto it = byRecording.constFind(recording.m_id);
        // A recording without a match is left as it is, without an AI result.
        if (it != byRecording.constEnd())
            recording = recording.copyWithAiResult(**it);
    }
    // The local day of each recording is worked out once: a time-zone conversion per comparison costs more
    // than the whole sort.
    struct Key
    {
        QDate day;
        qint64 at;
        // The position in recordings, which leads from a sorted key back to its recording.
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(recordings.size()));
    for (qsizetype i = 0; i < recordings.size(); ++i)
        keys.push_back({recordings[i].m_recordedAt.toLocalTime().date(), recordings[i].m_recordedAt.toMSecsSinceEpoch(), i});
    // Days run backwards but times within a day forwards: 09:00 and 15:00 today come in that
    // order, followed by 20:00 yesterday. The stable sort keeps equal times in their given order.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.day != b.day)
            return a.day > b.day;
        return a.at < b.at;
    });
    QList<DesktopCloudRecording> sorted;
    sorted.reserve(recordings.size());
    // Each index occurs in exactly one key, so no recording is moved from twice. The emptied list
    // is replaced right after.
    for (const Key &key : keys)
        sorted.append(std::move(recordings[key.index]));
    recordings = std::move(sorted);
}
