/*
 * Lists, generates and deletes AI notes, each as one named action sent through
 * CloudUploadFunction. The list and the generation await the session step themselves and choose
 * their own limits, while the deletion leaves the whole call to CloudUploadFunction::change.
 * Parameters are taken by value, so they outlive the suspensions of the coroutine.
 */
#include "services/cloud/CloudAiNoteCalls.h"

#include "core/Utf8.h"
#include "services/cloud/CloudUploadFunction.h"

QCoro::Task<QList<DesktopStoredAiNote>> CloudAiNoteCalls::fetchAiNotes(CloudBackend backend)
{
    co_await backend.ensureSession();
    // Each note carries its mind-map picture: a long list on a slow line takes its time while it keeps coming.
    const CloudBackend::Limit limit{std::nullopt, kListStallLimit};
    const CloudFunctionReply reply =
        co_await CloudUploadFunction::call(backend, CloudUploadFunction::body("list_ai_notes"), limit);
    co_return CloudUploadFunction::listOf<DesktopStoredAiNote>(reply, "notes");
}

QCoro::Task<DesktopGeneratedAiNote> CloudAiNoteCalls::generateAiNote(CloudBackend backend, QString mode, QString period,
                                                                     QStringList recordingIds)
{
    co_await backend.ensureSession();
    json::Json ids = json::Json::array();
    for (const QString &id : recordingIds)
        ids.push_back(id.toStdString());
    json::Json body = CloudUploadFunction::body("generate_ai_note");
    body["recordingIds"] = std::move(ids);
    body["period"] = period.toStdString();
    body["mode"] = mode.toStdString();
    // Only an overall limit: a stall limit would count the quiet time while the note is being
    // written as a lack of progress.
    const CloudBackend::Limit limit{kGenerateLimit, std::nullopt};
    const CloudFunctionReply reply = co_await CloudUploadFunction::call(backend, std::move(body), limit);
    const auto note = json::asMap(json::at(reply.data(), "note"));
    // The lines below dereference note, so they rely on failChange not returning.
    if (!reply.success() || !note)
        reply.failChange(u("AI 노트를 생성하지 못했습니다."));
    json::Json copy = *note;
    // The id arrives beside the note, not necessarily in it; it replaces any id in the copy, and a
    // null one leaves the note as it came.
    const json::Json &noteId = json::at(reply.data(), "noteId");
    if (!noteId.is_null())
        copy["id"] = json::text(noteId).toStdString();
    co_return DesktopGeneratedAiNote::fromJson(copy);
}

QCoro::Task<> CloudAiNoteCalls::deleteAiNote(CloudBackend backend, QString noteId)
{
    co_await CloudUploadFunction::change(std::move(backend), CloudUploadFunction::body("delete_ai_note", "noteId", noteId),
                                         u("AI 노트를 삭제하지 못했습니다."));
}
