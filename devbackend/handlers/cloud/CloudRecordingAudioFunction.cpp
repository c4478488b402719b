// The hosted function cloud-recording-audio: the MP3 behind a signed address from "get_audio_url". The browser
// or player opens it without a session, so the signature and its expiry are the only right to it. It takes one
// byte range (206), so a player that streams the address can seek in it.

#include "cloud/CloudRecordings.h"
#include "cloud/DemoAudio.h"
#include "model/State.h"
#include "server/ByteRange.h"
#include "server/HttpRequest.h"
#include "services/FunctionRegistry.h"

#include <QDir>
#include <QTextStream>

namespace devbackend {

namespace {

// The MP3, or the part of it a player asked for to seek.
HandlerResult partOf(const QByteArray &mp3, const QByteArray &rangeHeader)
{
    HandlerResult result;
    result.contentType = QByteArrayLiteral("audio/mpeg");
    result.headers.emplaceBack("Accept-Ranges", "bytes");
    ByteRange range;
    switch (ByteRange::parse(rangeHeader, mp3.size(), &range)) {
    case ByteRange::Outcome::Whole:
        result.status = 200;
        result.rawBody = mp3;
        break;
    case ByteRange::Outcome::Part:
        result.status = 206;
        result.rawBody = mp3.mid(range.first, range.last - range.first + 1);
        result.headers.emplaceBack("Content-Range", range.contentRange(mp3.size()));
        break;
    case ByteRange::Outcome::Unsatisfiable:
        result.status = 416;
        result.body = Json{{"error", "range_not_satisfiable"}, {"message", "Range Not Satisfiable"}};
        result.headers.emplaceBack("Content-Range", "bytes */" + QByteArray::number(mp3.size()));
        break;
    }
    return result;
}

const FunctionRegistry::Registration kAudio{
    "cloud-recording-audio",
    [](HandlerContext &ctx) {
        const QString id = ctx.request.queryValue(QStringLiteral("r"));
        if (!DemoAudio::verify(ctx.state, id, ctx.request.queryValue(QStringLiteral("e")),
                               ctx.request.queryValue(QStringLiteral("s"))))
            return HandlerResult::withStatus(403, Json{{"error", "InvalidSignature"}, {"message", "invalid signature"}});
        const Json *recording = ctx.state.findRow(QLatin1String(CloudRecordings::kRecordings), [&](const Json &row) {
            return textAt(row, "id") == id && textAt(row, "status") == QLatin1String("active");
        });
        if (!recording)
            return HandlerResult::withStatus(404, Json{{"error", "not_found"}, {"message", "Object not found"}});
        Json lines = Json::array();
        if (const Json *ai = CloudRecordings::activeAiRow(ctx.state, id))
            lines = ai->value("result", Json::object()).value("transcriptSegments", Json::array());
        if (lines.empty())
            lines = Json::array({Json{{"speaker", "화자"}, {"text", "녹음된 음성 메모입니다."}, {"startMs", 300}, {"endMs", 2600}}});
        const QString dataDir = ctx.state.dataDir();
        const QString cacheDir = dataDir.isEmpty()
                                     ? QDir::tempPath() + QStringLiteral("/velmora-devbackend-audio-")
                                           + QString::fromLocal8Bit(qgetenv("USER"))
                                     : dataDir + QStringLiteral("/audio");
        // Speaking a transcript takes seconds (one espeak-ng per line, then lame): done on a worker, with nothing
        // of the state, so every other request (a test's reset among them) is answered meanwhile.
        HandlerResult deferred;
        deferred.later = [cacheDir, id, lines, range = ctx.request.header("range")]() {
            QString error;
            const auto mp3 = DemoAudio::mp3For(cacheDir, id, lines, &error);
            if (!mp3) {
                QTextStream(stderr) << "cloud-recording-audio: " << error << Qt::endl;
                return HandlerResult::withStatus(503, Json{{"error", "audio_unavailable"}, {"message", toStd(error)}});
            }
            return partOf(*mp3, range);
        };
        return deferred;
    },
    false};

} // namespace

} // namespace devbackend
