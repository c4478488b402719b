/*
 * Gives the cloud recording handlers their common answers, row lookups and list shapes. The
 * lookups return null when no row fits, which leaves the wording of the refusal to the caller. The
 * list functions turn stored snake_case rows into camelCase answers and fill in a default for a
 * member the row lacks.
 */
#include "cloud/CloudRecordings.h"

#include "model/State.h"

namespace devbackend {

HandlerResult CloudRecordings::success(Json data)
{
    return HandlerResult::ok(Json{{"success", true}, {"data", std::move(data)}, {"message", ""}});
}

// A refusal still goes out through ok, so a client has to read "success" and not the HTTP status;
// only signedOut answers with an error status.
HandlerResult CloudRecordings::failure(const char *message)
{
    return HandlerResult::ok(Json{{"success", false}, {"data", nullptr}, {"message", message}});
}

HandlerResult CloudRecordings::signedOut()
{
    return HandlerResult::withStatus(401, Json{{"success", false}, {"message", "로그인이 필요합니다."}});
}

QString CloudRecordings::reportObjectName(const QString &userId, const QString &linkId)
{
    return userId + QLatin1Char('/') + linkId + QStringLiteral(".pdf");
}

// All three conditions sit in one lookup, so a caller can't tell a missing recording from an
// inactive one or from another user's.
Json *CloudRecordings::ownRecording(State &state, const QString &userId, const QString &recordingId)
{
    return state.findRow(QLatin1String(kRecordings), [&](const Json &row) {
        return textAt(row, "id") == recordingId && textAt(row, "user_id") == userId
               && textAt(row, "status") == QLatin1String("active");
    });
}

// No owner is checked here. A caller acting for a user has to establish ownership first, for
// example with ownRecording; the share page comes here by way of a link instead.
Json *CloudRecordings::activeAiRow(State &state, const QString &recordingId)
{
    return state.findRow(QLatin1String(kAiResults), [&](const Json &row) {
        return textAt(row, "recording_id") == recordingId && textAt(row, "status") == QLatin1String("active");
    });
}

Json CloudRecordings::noteForList(const Json &row)
{
    Json note = row.value("note", Json::object());
    // The default above covers only a missing member; a note stored as null or as text is replaced
    // here, so the app gets an object in every case.
    if (!note.is_object())
        note = Json::object();
    return Json{{"id", row.value("id", Json())},
                {"note", note},
                {"sourceRecordingIds", row.value("source_recording_ids", Json::array())},
                {"sourceCount", row.value("source_count", Json(0))},
                {"period", row.value("period", Json())},
                {"mode", row.value("mode", Json("digest"))},
                {"createdAt", row.value("created_at", Json())}};
}

QString CloudRecordings::shareUrl(const QString &baseUrl, const QString &token)
{
    return baseUrl + QStringLiteral("/functions/v1/cloud-share-page?t=") + token;
}

// The address is built from the token at each call, so links follow a changed base URL without any
// row being rewritten.
Json CloudRecordings::linkForList(const Json &row, const QString &baseUrl)
{
    return Json{{"id", row.value("id", Json())},
                {"sourceType", row.value("source_type", Json())},
                {"sourceId", row.value("source_id", Json())},
                {"title", row.value("title", Json())},
                {"shareScope", row.value("share_scope", Json())},
                {"shareUrl", toStd(shareUrl(baseUrl, textAt(row, "token")))},
                {"status", row.value("status", Json("active"))},
                {"expiresAt", row.value("expires_at", Json())},
                {"createdAt", row.value("created_at", Json())},
                {"reportTemplateId", row.value("report_template_id", Json())}};
}

} // namespace devbackend
