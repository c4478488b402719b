#pragma once

#include "core/JsonReaders.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One active cloud recording with the counters of its AI result. Built only from a table row and, joined with
// its AI row, by copyWithAiResult; a changed recording is always a new object.
class DesktopCloudRecording
{
public:
    /// A `cloud_recording_objects` row, without AI data. Never fails: missing dates are now (the clock's),
    /// a missing upload date the recording date.
    [[nodiscard]] static DesktopCloudRecording fromRow(const json::Json &row);
    /// The same recording with the counters of aiRow (a `cloud_recording_ai_results` row); without a row,
    /// unchanged.
    [[nodiscard]] DesktopCloudRecording copyWithAiResult(const std::optional<json::Json> &aiRow) const;

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &fileName() const { return m_fileName; }
    [[nodiscard]] qint64 sizeBytes() const { return m_sizeBytes; }
    /// Local time.
    [[nodiscard]] const QDateTime &recordedAt() const { return m_recordedAt; }
    [[nodiscard]] const QDateTime &uploadedAt() const { return m_uploadedAt; }
    [[nodiscard]] const QString &status() const { return m_status; }
    [[nodiscard]] bool hasAiResult() const { return m_hasAiResult; }
    [[nodiscard]] qint64 transcriptCount() const { return m_transcriptCount; }
    [[nodiscard]] qint64 summaryCount() const { return m_summaryCount; }
    [[nodiscard]] bool hasMindmap() const { return m_hasMindmap; }

    /// The file name without its audio extension; a recorder's time-stamp name (14 digits, maybe "_edit" and a
    /// number) as "yyyy.MM.dd HH:mm".
    [[nodiscard]] QString displayTitle() const;
    /// "AI 완료", "음성" for an active recording without a result, else the raw status.
    [[nodiscard]] QString statusLabel() const;

    /// Display order: the later local calendar day first, and within one day the earlier recording first.
    [[nodiscard]] static bool displaysBefore(const DesktopCloudRecording &a, const DesktopCloudRecording &b);
    /// Joins AI rows to the recordings by id (rows without an id skipped, a later row for one id winning) and
    /// sorts them into display order; equal recording times keep their given order.
    static void joinAndSort(QList<DesktopCloudRecording> &recordings, const json::Json &aiRows);

    /// The name without one trailing ".mp3", ".m4a" or ".wav", in any case.
    [[nodiscard]] static QString withoutAudioExtension(const QString &name);

    /// Every field equal: a reload that reads the same row gives an equal recording.
    friend bool operator==(const DesktopCloudRecording &, const DesktopCloudRecording &) = default;

private:
    DesktopCloudRecording() = default;

    QString m_id;
    QString m_fileName;
    qint64 m_sizeBytes = 0;
    QDateTime m_recordedAt;
    QDateTime m_uploadedAt;
    QString m_status;
    bool m_hasAiResult = false;
    qint64 m_transcriptCount = 0;
    qint64 m_summaryCount = 0;
    bool m_hasMindmap = false;
};
