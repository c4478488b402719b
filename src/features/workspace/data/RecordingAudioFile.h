#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class BackendClient;

// A recording's audio downloaded for the host's player, which opens it by path and can then seek at once.
// The files live in a folder of the user's own under the cache (see OwnerOnlyFolder), one per recording, each
// written whole or not at all; the detail pane keeps only the one it played last.
class RecordingAudioFile
{
public:
    RecordingAudioFile() = delete;

    /// The whole download, however steadily it moves: a line that trickles falls back to the address as soon
    /// as a stalled one does.
    static constexpr std::chrono::milliseconds kDownloadLimit{60'000};
    /// The most taken of a recording whose size is not listed, and of any recording.
    static constexpr qint64 kMaxBytes = 1LL << 30;
    /// The slack beyond a listed size: a tenth of it and this much more.
    static constexpr qint64 kSlackBytes = 1LL << 20;
    /// Longer ids are cut there and told apart by a hash of the whole id.
    static constexpr int kMaxIdLength = 100;

    /// "<cache folder>/Velmora AI/audio" of the current user.
    [[nodiscard]] static QString defaultFolder();
    /// "velmora_audio_", the id with every character other than A-Z, a-z, 0-9, "_" and "-" made "_", ".mp3"; an id
    /// past kMaxIdLength characters is cut and followed by the first 16 hex digits of its SHA-256.
    [[nodiscard]] static QString fileNameFor(const QString &recordingId);

    /// The most bytes taken for a recording listed with listedBytes (0 or less: not listed): the listed size, a
    /// tenth more and kSlackBytes, within kMaxBytes.
    [[nodiscard]] static qint64 byteLimitFor(qint64 listedBytes);
    /// Whether a body starting with head is audio the service stores: an MP3 (an ID3 tag or a frame's sync bits),
    /// a RIFF/WAVE file or an MPEG-4 file (its "ftyp" box).
    [[nodiscard]] static bool looksLikeAudio(const QByteArray &head);

    /// The audio at url (no key or token goes along) written into folder under the recording's name; its path
    /// with the system's separators, or nothing when the folder is not this user's own, the answer fails, is
    /// empty, passes byteLimitFor(listedBytes), does not start as audio (an error page sent with status 200) or
    /// takes longer than kDownloadLimit. Never throws.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> download(BackendClient &client, QUrl url, QString folder,
                                                                      QString recordingId, qint64 listedBytes = 0);
    /// Removes the recordings' audio files in folder other than keep (a path; empty removes them all). Each is
    /// renamed aside at once and deleted on the pool with any an earlier run left aside; the task ends when they
    /// are gone. A recording's file written after the call (a new download of it) is never the one deleted.
    static QCoro::Task<> removeOthers(QString folder, QString keep);
};
