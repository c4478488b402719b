#include "services/cloud/CloudAiNoteCalls.h"

#include "core/Utf8.h"
#include "services/cloud/CloudFunctionReply.h"

namespace {
const char *const kFunction = "cloud-recording-upload";

// Outside the coroutines: GCC 12 fails on brace-initialised JSON with string literals inside a coroutine body.
json::Json actionBody(const char *action, const char *key = nullptr, const QString &value = {})
{
    json::Json body = json::Json::object();
    body["action"] = action;
    if (key)
        body[key] = value.toStdString();
    return body;
}
} // namespace

QCoro::Task<QList<DesktopStoredAiNote>> CloudAiNoteCalls::fetchAiNotes(CloudBackend backend)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.invokeFunction(u(kFunction), actionBody("list_ai_notes"), {});
    const auto reply = CloudFunctionReply::read(answer);
    QList<DesktopStoredAiNote> notes;
    const json::Json &list = json::at(reply.data(), "notes");
    if (!reply.success() || !list.is_array())
        co_return notes;
    for (const json::Json &item : list) {
        if (!item.is_object())
            continue;
        auto note = DesktopStoredAiNote::fromJson(item);
        if (!note.id().isEmpty())
            notes.append(std::move(note));
    }
    co_return notes;
}

QCoro::Task<DesktopGeneratedAiNote> CloudAiNoteCalls::generateAiNote(CloudBackend backend, QString mode, QString period,
                                                                     QStringList recordingIds)
{
    co_await backend.ensureSession();
    json::Json ids = json::Json::array();
    for (const QString &id : recordingIds)
        ids.push_back(id.toStdString());
    json::Json body = json::Json::object();
    body["action"] = "generate_ai_note";
    body["recordingIds"] = std::move(ids);
    body["period"] = period.toStdString();
    body["mode"] = mode.toStdString();
    const json::Json answer = co_await backend.invokeFunction(u(kFunction), std::move(body), {kGenerateLimit, std::nullopt});
    const auto reply = CloudFunctionReply::read(answer);
    const auto note = json::asMap(json::at(reply.data(), "note"));
    if (!reply.success() || !note)
        reply.failChange(u("AI 노트를 생성하지 못했습니다."));
    json::Json copy = *note;
    const json::Json &noteId = json::at(reply.data(), "noteId");
    if (!noteId.is_null())
        copy["id"] = json::text(noteId).toStdString();
    co_return DesktopGeneratedAiNote::fromJson(copy);
}

QCoro::Task<> CloudAiNoteCalls::deleteAiNote(CloudBackend backend, QString noteId)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.invokeFunction(
        u(kFunction), actionBody("delete_ai_note", "noteId", noteId), {});
    const auto reply = CloudFunctionReply::read(answer);
    if (!reply.success())
        reply.failChange(u("AI 노트를 삭제하지 못했습니다."));
}
