#pragma once

// Share links and requests as the share panel's tests hand them over: links in the backend's JSON, the list answer
// of the cloud function, and requests of each kind.

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopShareRequest.h"

#include <QString>

#include <initializer_list>
#include <memory>

namespace share_rows {

struct Link
{
    const char *id;
    const char *status = "active";
    const char *scope = "transcript_summary";
    const char *expiresAt = nullptr;  // ISO-8601, or none
    const char *sourceType = "recording";
    const char *reportTemplateId = nullptr;
};

inline json::Json linkJson(const Link &l)
{
    json::Json row = json::Json::object();
    row["id"] = l.id;
    row["sourceType"] = l.sourceType;
    row["sourceId"] = std::string("src-") + l.id;
    row["title"] = std::string("링크 ") + l.id;
    row["shareScope"] = l.scope;
    row["shareUrl"] = std::string("https://share.example/p?t=") + l.id;
    row["status"] = l.status;
    row["expiresAt"] = l.expiresAt ? json::Json(l.expiresAt) : json::Json();
    row["createdAt"] = "2026-12-01T01:00:00Z";
    row["reportTemplateId"] = l.reportTemplateId ? json::Json(l.reportTemplateId) : json::Json();
    return row;
}

/// The list answer of `list_share_links`.
inline json::Json listAnswer(std::initializer_list<Link> links)
{
    json::Json list = json::Json::array();
    for (const Link &l : links)
        list.push_back(linkJson(l));
    return json::Json{{"success", true}, {"data", {{"links", list}}}};
}

/// The answer of `create_share_link` with the new link.
inline json::Json createdAnswer(const Link &l)
{
    return json::Json{{"success", true}, {"data", linkJson(l)}};
}

enum class Kind { Recording, RecordingWithoutAi, Note, Report };

inline std::shared_ptr<const DesktopShareRequest> request(Kind kind, const char *title = "회의 A")
{
    DesktopShareRequest::Fields f;
    f.sourceType = kind == Kind::Note ? DesktopShareSourceType::aiNote : DesktopShareSourceType::recording;
    f.sourceId = QStringLiteral("r1");
    f.title = QString::fromUtf8(title);
    f.subtitle = QStringLiteral("2026.12.15 09:30 · 193940 · AI 완료");
    f.hasAiResult = kind != Kind::RecordingWithoutAi;
    if (kind == Kind::Report) {
        f.reportTemplateId = QStringLiteral("meeting");
        f.reportTemplateName = QStringLiteral("회의록");
        f.reportPdfBase64 = QStringLiteral("JVBERi0=");
        f.reportFileName = QStringLiteral("회의 A.pdf");
    }
    return std::make_shared<const DesktopShareRequest>(DesktopShareRequest(f));
}

} // namespace share_rows
