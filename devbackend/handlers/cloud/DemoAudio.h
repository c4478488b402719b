#pragma once

#include "model/DevJson.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace devbackend {

class State;

// The demo recordings' audio: each transcript line spoken by Debian's espeak-ng Korean voice (a voice variant per
// speaker), placed at the line's own start time, and encoded as MP3 with lame, as the recorder's cloud serves
// it. Made at the first request of a recording and kept in the data folder (else a per-user temporary folder),
// so a run that never plays audio pays nothing; the line times in the AI result hold for the audio.
class DemoAudio
{
public:
    /// An address of the recording's MP3 that works for an hour without a session, like a storage signed URL.
    [[nodiscard]] static QString signedUrl(const State &state, const QString &baseUrl, const QString &recordingId);
    /// Whether the signature and the expiry of an address's query hold.
    [[nodiscard]] static bool verify(const State &state, const QString &recordingId, const QString &expires,
                                     const QString &signature);
    /// The MP3 of a recording's transcript lines ({"speaker", "text", "startMs", "endMs"}); nothing when the tools
    /// are missing or fail. A file `<id>.mp3` in cacheDir (the id's characters other than letters, digits and "-"
    /// as "_") is the recording's own audio and is answered instead.
    [[nodiscard]] static std::optional<QByteArray> mp3For(const QString &cacheDir, const QString &recordingId,
                                                          const Json &lines, QString *error);
};

} // namespace devbackend
