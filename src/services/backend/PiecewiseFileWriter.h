#pragma once

#include <QByteArrayList>
#include <QCoroTask>
#include <QString>

#include <optional>

// A download's body written to its file on the pool as it arrives, so the window's thread neither holds the whole
// body nor waits on the disk. The pieces go, in order and one job at a time, to a file of their own beside the
// target (made for the user alone); the target is replaced by it only once every piece is in, so a reader never
// sees part of a body. Each job is handed the path and its pieces by value and touches nothing else.
//
// Used from one thread, the one the exchange runs on; finish() must have ended before the writer goes.
class PiecewiseFileWriter
{
public:
    /// How the file of the pieces is named: the target's name, a dot, a random id, then this.
    static inline const QString kPartSuffix = QStringLiteral(".part");

    explicit PiecewiseFileWriter(QString target);
    PiecewiseFileWriter(const PiecewiseFileWriter &) = delete;
    PiecewiseFileWriter &operator=(const PiecewiseFileWriter &) = delete;
    ~PiecewiseFileWriter();

    /// Queues the next piece for the pool; false once an earlier write failed (a full disk, a folder gone).
    [[nodiscard]] bool add(const QByteArray &piece);
    /// Waits for the pieces still being written; then, with keep, puts the file in place (an empty one when no
    /// piece came), else removes what was written. Whether the target now holds every piece.
    [[nodiscard]] QCoro::Task<bool> finish(bool keep);

private:
    QCoro::Task<> drain();

    QString m_target;
    QString m_part;
    QByteArrayList m_pending;
    std::optional<QCoro::Task<>> m_draining;
    bool m_writing = false;
    bool m_made = false;   // the first job, which makes the part file, has been started
    bool m_failed = false;
};
