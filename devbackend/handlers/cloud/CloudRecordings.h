#pragma once

#include "model/DevJson.h"
#include "services/HandlerContext.h"
#include "services/HandlerResult.h"

#include <QString>

namespace devbackend {

class State;

// The cloud recordings area: the tables of recordings, AI results, AI notes and share links, and the answers of
// the hosted function `cloud-recording-upload` ({"success", "data", "message"}, camelCase keys). Every action
// acts for the signed-in user only; another user's rows are "not found".
class CloudRecordings
{
public:
    static constexpr char kFunction[] = "cloud-recording-upload";
    static constexpr char kRecordings[] = "cloud_recording_objects";
    static constexpr char kAiResults[] = "cloud_recording_ai_results";
    static constexpr char kNotes[] = "cloud_ai_notes";
    static constexpr char kLinks[] = "cloud_share_links";
    /// Where a share link's report PDF is kept: an object of its own, never a member of the link's row (the state
    /// file is written whole at every change). No bucket of that name is declared, so storage serves none of them.
    static constexpr char kReportBucket[] = "share-link-reports";
    /// A report of more is refused, and so is one that would take the user's reports past the second.
    static constexpr qint64 kMaxReportBytes = 32LL << 20;
    static constexpr qint64 kMaxReportBytesPerUser = 256LL << 20;
    /// A link's stored title is cut to this many UTF-16 units (never through a character): the state file is
    /// written whole at every change, so one title of megabytes slowed every later write of anyone's.
    static constexpr qsizetype kMaxLinkTitleLength = 1'000;
    /// A user's links, active or stopped; one more is refused until some are deleted.
    static constexpr qsizetype kMaxLinksPerUser = 10'000;

    [[nodiscard]] static HandlerResult success(Json data = Json::object());
    [[nodiscard]] static HandlerResult failure(const char *message);
    /// The relay's refusal of a call without a signed-in user.
    [[nodiscard]] static HandlerResult signedOut();

    /// The user's active recording with this id, or null.
    [[nodiscard]] static Json *ownRecording(State &state, const QString &userId, const QString &recordingId);
    /// The active AI row of a recording, or null.
    [[nodiscard]] static Json *activeAiRow(State &state, const QString &recordingId);

    /// A stored note in the shape the app lists it.
    [[nodiscard]] static Json noteForList(const Json &row);
    /// A link row in the shape the app reads (`shareUrl` built from the devbackend's address).
    [[nodiscard]] static Json linkForList(const Json &row, const QString &baseUrl);
    /// The object name of a link's report PDF in kReportBucket: "<user>/<link id>.pdf".
    [[nodiscard]] static QString reportObjectName(const QString &userId, const QString &linkId);
    /// The public page address of a link.
    [[nodiscard]] static QString shareUrl(const QString &baseUrl, const QString &token);
};

} // namespace devbackend
