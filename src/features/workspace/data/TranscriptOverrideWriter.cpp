/*
 * Hands override snapshots from callers to one writer thread: save files them by path under
 * m_mutex and wakes run, which writes them one at a time and signals m_written, on which flush and
 * flushAll wait. Whenever the mutex is free, the order queue and the waiting map hold the same
 * paths.
 */
#include "features/workspace/data/TranscriptOverrideWriter.h"

#include "features/workspace/data/OverrideFile.h"

#include <QCoreApplication>

namespace {

TranscriptOverrideWriter *g_app = nullptr;

void endAppWriter()
{
    delete g_app;
    g_app = nullptr;
}

} // namespace

TranscriptOverrideWriter::TranscriptOverrideWriter() : m_thread([this]() { run(); }) {}

TranscriptOverrideWriter::~TranscriptOverrideWriter()
{
    {
        // Set under the mutex, or the writer could test the flag, miss the wake and sleep on while
        // join waits for it.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

TranscriptOverrideWriter &TranscriptOverrideWriter::instance()
{
    if (!g_app) {
        g_app = new TranscriptOverrideWriter;
        // Runs in the application's destructor, while Qt is still whole: what waits is written before the end.
        qAddPostRoutine(endAppWriter);
    }
    return *g_app;
}

void TranscriptOverrideWriter::save(const QString &recordingId, Lines lines, SpeakerNames names)
{
    // The folder and the time belong to this moment: both may be different when the writer comes to it.
    Snapshot snapshot{DesktopTranscriptOverrideStore::fileFor(recordingId), OverrideFile::savedAtNow(), std::move(lines),
                      std::move(names)};
    {
        const std::lock_guard lock(m_mutex);
        const QString path = snapshot.path;
        // Waiting saves of A, B and then A again leave A, B queued: A keeps its place and is
        // written once, with its newest lines.
        if (!m_waiting.contains(path))
            m_order.push_back(path);
        m_waiting.insert(path, std::move(snapshot));
    }
    m_wake.notify_one();
}

void TranscriptOverrideWriter::flush(const QString &recordingId)
{
    const QString path = DesktopTranscriptOverrideStore::fileFor(recordingId);
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [&]() { return settled(path); });
}

void TranscriptOverrideWriter::flushAll()
{
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [&]() { return m_waiting.isEmpty() && m_writing.isEmpty(); });
}

bool TranscriptOverrideWriter::settled(const QString &path) const
{
    return !m_waiting.contains(path) && m_writing != path;
}

void TranscriptOverrideWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&]() { return !m_order.empty() || m_stopping; });
        if (m_order.empty())
            return;  // stopping, and nothing waits any more
        const QString path = m_order.front();
        m_order.pop_front();
        const Snapshot snapshot = m_waiting.take(path);
        // Set before the mutex is released, so settled never finds the path neither waiting nor
        // being written while its write is still ahead.
        m_writing = path;
        // The disk work runs unlocked, so save can queue more meanwhile.
        lock.unlock();
        DesktopTranscriptOverrideStore::write(snapshot.path, snapshot.savedAt, snapshot.lines, snapshot.names);
        lock.lock();
        m_writing.clear();
        // Wakes all, since the waiters may be after different paths.
        m_written.notify_all();
    }
}
