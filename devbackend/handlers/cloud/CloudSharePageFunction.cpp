// The hosted function cloud-share-page: the small public page behind a share link. It shows what the link's
// scope allows (the summary; the transcript too for "transcript_summary" and "full"; the mind map's branches for
// "full"), or says that the link was stopped or has expired. Everything from the user is escaped.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "server/HttpRequest.h"
#include "services/FunctionRegistry.h"

#include <QDateTime>

namespace devbackend {

namespace {

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!doctype html><html lang=\"ko\"><head><meta charset=\"utf-8\"><title>") + esc(title)
            + QStringLiteral(" · Velmora AI</title><style>body{font-family:sans-serif;max-width:720px;margin:40px auto;"
                             "padding:0 16px;color:#1d2333}h1{font-size:22px}section{margin:20px 0}.muted{color:#6b7280}"
                             "li{margin:4px 0}</style></head><body><h1>")
            + esc(title) + QStringLiteral("</h1>") + body
            + QStringLiteral("<p class=\"muted\">Velmora AI 공유 링크</p></body></html>"))
        .toUtf8();
}

QString lines(const QString &text)
{
    QString out = QStringLiteral("<ul>");
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            out += QStringLiteral("<li>") + esc(line.trimmed()) + QStringLiteral("</li>");
    return out + QStringLiteral("</ul>");
}

QString recordingBody(const Json &result, const QString &scope)
{
    QString body;
    for (const Json &block : result.value("summaryBlocks", Json::array()))
        body += QStringLiteral("<section><h2>") + esc(textAt(block, "title")) + QStringLiteral("</h2>")
                + lines(textAt(block, "text")) + QStringLiteral("</section>");
    if (scope != QLatin1String("summary")) {
        body += QStringLiteral("<section><h2>전사</h2>");
        for (const Json &line : result.value("transcriptSegments", Json::array()))
            body += QStringLiteral("<p><b>") + esc(textAt(line, "speaker")) + QStringLiteral("</b> ")
                    + esc(textAt(line, "text")) + QStringLiteral("</p>");
        body += QStringLiteral("</section>");
    }
    if (scope == QLatin1String("full")) {
        const Json mindmap = result.value("mindmap", Json::object());
        const Json branches = mindmap.is_object() ? mindmap.value("branches", Json::array()) : Json::array();
        body += QStringLiteral("<section><h2>마인드맵: ") + esc(textAt(mindmap, "center")) + QStringLiteral("</h2><ul>");
        for (const Json &branch : branches.is_array() ? branches : Json::array()) {
            if (!branch.is_object() || textAt(branch, "name").isEmpty())
                continue;
            body += QStringLiteral("<li>") + esc(textAt(branch, "name"));
            QStringList kids;
            for (const char *key : {"details", "children"}) {
                const Json list = branch.value(key, Json::array());
                for (const Json &entry : list.is_array() ? list : Json::array())
                    if (entry.is_string() && !toQt(entry.get<std::string>()).trimmed().isEmpty())
                        kids << esc(toQt(entry.get<std::string>()).trimmed());
                    else if (entry.is_object() && !textAt(entry, "title").isEmpty())
                        kids << esc(textAt(entry, "title"));
            }
            if (!kids.isEmpty())
                body += QStringLiteral("<ul><li>") + kids.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
            body += QStringLiteral("</li>");
        }
        body += QStringLiteral("</ul></section>");
    }
    return body;
}

QString noteBody(const Json &note)
{
    QString body = QStringLiteral("<section><p>") + esc(textAt(note, "summary")) + QStringLiteral("</p></section>");
    QStringList points;
    for (const Json &p : note.value("key_points", Json::array()))
        points << textOf(p);
    body += QStringLiteral("<section><h2>핵심 내용</h2>") + lines(points.join(QLatin1Char('\n'))) + QStringLiteral("</section>");
    return body;
}

const FunctionRegistry::Registration kSharePage{
    "cloud-share-page",
    [](HandlerContext &ctx) {
        const QString token = ctx.request.queryValue(QStringLiteral("t"));
        const Json *link = token.isEmpty() ? nullptr : ctx.state.findRow(QLatin1String(CloudRecordings::kLinks), [&](const Json &row) {
            return textAt(row, "token") == token;
        });
        if (!link)
            return HandlerResult::page(404, page(QStringLiteral("링크를 찾을 수 없습니다"),
                                                 QStringLiteral("<p>삭제되었거나 잘못된 주소입니다.</p>")));
        const QString title = textAt(*link, "title");
        if (textAt(*link, "status") == QLatin1String("revoked"))
            return HandlerResult::page(410, page(title, QStringLiteral("<p>공유가 중지된 링크입니다.</p>")));
        const QString expires = textAt(*link, "expires_at");
        if (!expires.isEmpty() && QDateTime::fromString(expires, Qt::ISODateWithMs).toMSecsSinceEpoch() < ctx.state.nowMs())
            return HandlerResult::page(410, page(title, QStringLiteral("<p>만료된 공유 링크입니다.</p>")));
        const QString sourceId = textAt(*link, "source_id");
        const QString scope = textAt(*link, "share_scope");
        QString body;
        if (textAt(*link, "source_type") == QLatin1String("ai_note")) {
            if (const Json *note = ctx.state.findRow(QLatin1String(CloudRecordings::kNotes),
                                                     [&](const Json &row) { return textAt(row, "id") == sourceId; }))
                body = noteBody(note->value("note", Json::object()));
        } else if (const Json *ai = CloudRecordings::activeAiRow(ctx.state, sourceId)) {
            body = recordingBody(ai->value("result", Json::object()), scope);
        }
        if (body.isEmpty())
            body = QStringLiteral("<p>공유할 내용이 아직 없습니다.</p>");
        if (!textAt(*link, "report_template_id").isEmpty())
            body += QStringLiteral("<p class=\"muted\">보고서: ") + esc(textAt(*link, "report_file_name")) + QStringLiteral("</p>");
        return HandlerResult::page(200, page(title, body));
    },
    false};

} // namespace

} // namespace devbackend
