/*
 * Writes a download to a part file through jobs off the calling thread, then renames it onto the
 * target. add() queues pieces and starts drain() when none is running; drain() hands the whole
 * queue to one job at a time until it is empty or a write fails. finish() waits for that loop
 * before it moves or removes the part file, so no job still writes to it then.
 */
#include "services/backend/PiecewiseFileWriter.h"

#include "core/OwnerOnly.h"
#include "core/async/OffThread.h"

#include <QFile>
#include <QUuid>

#include <utility>

namespace {

// Made afresh (never a file or a link that stood under the name), or appended to the one an earlier job made.
bool writePieces(const QString &part, const QByteArrayList &pieces, bool make)
{
    QFile file(part);
    // NewOnly makes the open fail if the name exists; Unbuffered makes a disk error show up in
    // write() itself, where it is checked.
    const bool opened = make ? file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                                         OwnerOnly::kFileRights)
                             : file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly
                                         | QIODevice::Unbuffered);
    if (!opened)
        return false;
    for (const QByteArray &piece : pieces)
        if (file.write(piece) != piece.size())
            return false;
    return true;
}

bool putInPlace(const QString &part, const QString &target, bool made)
{
    // Without any piece no job has made the part file, so an empty one is made here for the
    // rename.
    if (!made && !writePieces(part, {}, true))
        return false;
    // Qt's rename never replaces a file; what stood under the name (an earlier download, a planted link) goes.
    QFile::remove(target);
    if (QFile::rename(part, target))
        return true;
    QFile::remove(part);
    return false;
}

} // namespace

PiecewiseFileWriter::PiecewiseFileWriter(QString target)
    : m_target(std::move(target)),
      m_part(m_target + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + kPartSuffix)
{
}

PiecewiseFileWriter::~PiecewiseFileWriter() = default;

bool PiecewiseFileWriter::add(const QByteArray &piece)
{
    if (m_failed)
        return false;
    m_pending.append(piece);
    // While a drain runs, the piece just waits in m_pending; its loop picks it up after the
    // current job.
    if (!m_writing)
        m_draining.emplace(drain());
    return true;
}

QCoro::Task<> PiecewiseFileWriter::drain()
{
    // The writer outlives this task: finish() waits for it.
    m_writing = true;
    while (!m_pending.isEmpty() && !m_failed) {
        // True for the first job alone. If pieces 2 and 3 arrive while piece 1 is being written,
        // the second job appends both together.
        const bool make = !std::exchange(m_made, true);
        auto writing = async::offThread("download piece", [part = m_part, pieces = std::exchange(m_pending, {}), make]() {
            return writePieces(part, pieces, make);
        });
        if (!co_await writing)
            m_failed = true;
    }
    m_pending.clear();
    m_writing = false;
}

QCoro::Task<bool> PiecewiseFileWriter::finish(bool keep)
{
    if (m_draining) {
        QCoro::Task<> draining = std::move(*m_draining);
        m_draining.reset();
        co_await std::move(draining);
    }
    // Read after the wait, since the last job may have set m_failed.
    const bool put = keep && !m_failed;
    auto ending = async::offThread("download end", [part = m_part, target = m_target, put, made = m_made]() {
        if (put)
            return putInPlace(part, target, made);
        if (made)
            QFile::remove(part);
        return false;
    });
    co_return co_await ending;
}
