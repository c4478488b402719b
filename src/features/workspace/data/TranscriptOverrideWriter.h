#pragma once

#include "features/workspace/data/DesktopTranscriptOverrideStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes the transcript override files away from the UI thread, so an edit of a long transcript never waits for
// its file. One writer thread serves every recording; each recording has at most one snapshot waiting, and a
// newer save replaces it, so the file always ends with the newest lines and names, and saves of one recording land
// in the order they were made. Reads of a recording's file wait for its waiting snapshot first (flush), and the
// writer's end writes everything still waiting: no edit is lost to a quit.
class TranscriptOverrideWriter
{
public:
    using Lines = QList<DesktopAiTranscriptSegment>;
    using SpeakerNames = DesktopTranscriptOverrideStore::SpeakerNames;

    TranscriptOverrideWriter();
    /// Writes what is still waiting, then ends the thread.
    ~TranscriptOverrideWriter();
    TranscriptOverrideWriter(const TranscriptOverrideWriter &) = delete;
    TranscriptOverrideWriter &operator=(const TranscriptOverrideWriter &) = delete;

    /// The app's writer; it writes what is waiting when the application ends.
    static TranscriptOverrideWriter &instance();

    /// Returns at once; the file's place is taken now (the roaming folder of this moment).
    void save(const QString &recordingId, Lines lines, SpeakerNames names);
    /// Waits until the recording's newest save is on disk.
    void flush(const QString &recordingId);
    /// Waits until every save is on disk.
    void flushAll();

private:
    struct Snapshot
    {
        QString path;
        QString savedAt;
        Lines lines;
        SpeakerNames names;
    };

    void run();
    [[nodiscard]] bool settled(const QString &path) const;

    std::mutex m_mutex;
    std::condition_variable m_wake;      // a snapshot waits, or the writer ends
    std::condition_variable m_written;   // a snapshot is on disk
    std::deque<QString> m_order;         // paths in the order their first waiting save came
    QHash<QString, Snapshot> m_waiting;  // by path
    QString m_writing;                   // the path being written now
    bool m_stopping = false;
    std::thread m_thread;
};
