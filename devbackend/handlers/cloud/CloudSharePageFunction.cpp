// The hosted function cloud-share-page: the small public page behind a share link. It shows what the link's
// scope allows (the summary; the transcript too for "transcript_summary" and "full"; the mind map's branches for
// "full"; of a note its summary and key points, and all of it for a wider scope), or says that the link was
// stopped or has expired. The summary's mark-up is read by the app's own grammar, so the page shows what the app
// shows: headings, groups, checkboxes, bullets and keywords, never the marks themselves. Everything from the user
// is escaped: text only, never mark-up of its own.

#include "cloud/CloudRecordings.h"
#include "features/workspace/domain/SummaryGrammar.h"
#include "model/State.h"
#include "server/HttpRequest.h"
#include "services/FunctionRegistry.h"

#include <QDateTime>

#include <algorithm>

namespace devbackend {

namespace {

// Escapes &, <, > and the double quote but not the single quote, so its result belongs in element
// text or in a double-quoted attribute.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// The title is taken as plain text and escaped here, but the body goes in as it is: whoever builds
// it must have escaped every piece of stored text already.
QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!doctype html><html lang=\"ko\"><head><meta charset=\"utf-8\"><title>") + esc(title)
            + QStringLiteral(" · Velmora AI</title><style>body{font-family:sans-serif;max-width:720px;margin:40px auto;"
                             "padding:0 16px;color:#1d2333}h1{font-size:22px}section{margin:20px 0}.muted{color:#6b7280}"
                             "li{margin:4px 0}h3{font-size:16px;margin:12px 0 4px}p{margin:4px 0}.group{font-weight:bold}"
                             ".tag{display:inline-block;background:#eef2fb;border-radius:10px;padding:2px 8px;margin:2px}"
                             "</style></head><body><h1>")
            + esc(title) + QStringLiteral("</h1>") + body
            + QStringLiteral("<p class=\"muted\">Velmora AI 공유 링크</p></body></html>"))
        .toUtf8();
}

// Takes raw text and escapes it here; text escaped beforehand would show its entities to the
// reader. Blank entries are dropped, so " a ", "" and "b & c" give two items, "a" and "b &amp; c".
QString lines(const QStringList &texts)
{
    QString out = QStringLiteral("<ul>");
    for (const QString &line : texts)
        if (!line.trimmed().isEmpty())
            out += QStringLiteral("<li>") + esc(line.trimmed()) + QStringLiteral("</li>");
    return out + QStringLiteral("</ul>");
}

QStringList textsOf(const Json &list)
{
    QStringList texts;
    // Anything but an array reads as an empty list. The conditional yields a temporary, which the
    // range-for keeps alive until the loop ends.
    for (const Json &entry : list.is_array() ? list : Json::array())
        texts << textOf(entry);
    return texts;
}

// One summary line as the summary view draws it: a heading, a group's name, a checkbox with its tick, a bullet or
// a paragraph.
QString summaryLine(const SummaryLine &line)
{
    // Without a default label the compiler can warn when a new LineKind isn't handled. Paragraph
    // leaves the switch for the return below it, which also serves as the fallback for any other
    // value.
    switch (line.kind) {
    case LineKind::Heading:
        return QStringLiteral("<h3>") + esc(line.text) + QStringLiteral("</h3>");
    case LineKind::Group:
        return QStringLiteral("<p class=\"group\">") + esc(line.text) + QStringLiteral("</p>");
    case LineKind::Checkbox:
        return QStringLiteral("<p class=\"check\">") + (line.ticked ? QStringLiteral("☑ ") : QStringLiteral("☐ "))
               + esc(line.text) + QStringLiteral("</p>");
    case LineKind::Bullet:
        return QStringLiteral("<p class=\"bullet\">• ") + esc(line.text) + QStringLiteral("</p>");
    case LineKind::Paragraph:
        break;
    }
    return QStringLiteral("<p>") + esc(line.text) + QStringLiteral("</p>");
}

// Copies the stored blocks into the app's own block type and lets the grammar split them into
// sections. Entries that aren't objects are skipped. With no sections the result is an empty
// string, which the handler relies on to tell that there is nothing to show.
QString summaryBody(const Json &blocks)
{
    QList<DesktopAiSummaryBlock> read;
    for (const Json &block : blocks.is_array() ? blocks : Json::array())
        if (block.is_object())
            read.append(DesktopAiSummaryBlock(textAt(block, "title"), textAt(block, "text")));
    QString body;
    for (const SummarySection &section : SummaryGrammar::parseSections(read)) {
        body += QStringLiteral("<section><h2>") + esc(section.title) + QStringLiteral("</h2>");
        if (!section.keywords.isEmpty()) {
            QStringList tags;
            for (const QString &keyword : section.keywords)
                tags << QStringLiteral("<span class=\"tag\">#") + esc(keyword) + QStringLiteral("</span>");
            body += QStringLiteral("<p>") + tags.join(QLatin1Char(' ')) + QStringLiteral("</p>");
        }
        for (const SummaryLine &line : section.lines)
            body += summaryLine(line);
        body += QStringLiteral("</section>");
    }
    return body;
}

// The scopes build on each other: the summary is in all of them, the transcript in any scope but
// "summary", the mind map in "full" alone. The transcript and mind map sections are written with
// their headings even when their lists are empty.
QString recordingBody(const Json &result, const QString &scope)
{
    QString body = summaryBody(result.value("summaryBlocks", Json::array()));
    if (scope != QLatin1String("summary")) {
        body += QStringLiteral("<section><h2>전사</h2>");
        for (const Json &line : result.value("transcriptSegments", Json::array()))
            body += QStringLiteral("<p><b>") + esc(textAt(line, "speaker")) + QStringLiteral("</b> ")
                    + esc(textAt(line, "text")) + QStringLiteral("</p>");
        body += QStringLiteral("</section>");
    }
    if (scope == QLatin1String("full")) {
        const Json mindmap = result.value("mindmap", Json::object());
        // Reading a member with value() throws on JSON that isn't an object, so a mind map of
        // another type is turned into an empty branch list first.
        const Json branches = mindmap.is_object() ? mindmap.value("branches", Json::array()) : Json::array();
        body += QStringLiteral("<section><h2>마인드맵: ") + esc(textAt(mindmap, "center")) + QStringLiteral("</h2><ul>");
        for (const Json &branch : branches.is_array() ? branches : Json::array()) {
            // A branch without a name is left out together with everything under it.
            if (!branch.is_object() || textAt(branch, "name").isEmpty())
                continue;
            body += QStringLiteral("<li>") + esc(textAt(branch, "name"));
            QStringList kids;
            // Sub-items may sit under either key, as plain strings or as objects with a title, and
            // end up in one list with the details first. Details ["a"] and children [{"title":
            // "b"}] give the items a and b.
            for (const char *key : {"details", "children"}) {
                const Json list = branch.value(key, Json::array());
                for (const Json &entry : list.is_array() ? list : Json::array())
                    if (entry.is_string() && !toQt(entry.get<std::string>()).trimmed().isEmpty())
                        kids << esc(toQt(entry.get<std::string>()).trimmed());
                    else if (entry.is_object() && !textAt(entry, "title").isEmpty())
                        kids << esc(textAt(entry, "title"));
            }
            // The entries were escaped one by one when collected, because the separator of this
            // join is real mark-up; escaping the joined string would print the tags. The check
            // avoids a nested list with one empty item.
            if (!kids.isEmpty())
                body += QStringLiteral("<ul><li>") + kids.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
            body += QStringLiteral("</li>");
        }
        body += QStringLiteral("</ul></section>");
    }
    return body;
}

// A note has no transcript: "요약만" shares its summary and key points, a wider scope the whole note.
QString noteBody(const Json &note, const QString &scope)
{
    QString body = QStringLiteral("<section><p>") + esc(textAt(note, "summary")) + QStringLiteral("</p></section>");
    // Appends to body through the captured reference. A list with nothing but blank texts adds no
    // section, so no heading stands above an empty list. The texts stay raw up to this point,
    // since lines() escapes them; the heading is not escaped and has to be a fixed string.
    auto listSection = [&body](const char *heading, const QStringList &texts) {
        if (std::any_of(texts.begin(), texts.end(), [](const QString &t) { return !t.trimmed().isEmpty(); }))
            body += QStringLiteral("<section><h2>") + QString::fromUtf8(heading) + QStringLiteral("</h2>") + lines(texts)
                    + QStringLiteral("</section>");
    };
    listSection("핵심 내용", textsOf(note.value("key_points", Json::array())));
    if (scope == QLatin1String("summary"))
        return body;
    listSection("주제", textsOf(note.value("themes", Json::array())));
    listSection("결정 사항", textsOf(note.value("decisions", Json::array())));
    QStringList actions;
    for (const Json &action : note.value("action_items", Json::array())) {
        if (!action.is_object())
            continue;
        QStringList parts;
        // Joins whichever parts are filled in: a task "Send report" due "Friday" with no "who"
        // becomes "Send report · Friday". An item with no part filled in becomes an empty string,
        // which lines() later drops.
        for (const char *key : {"who", "task", "due"})
            if (!textOf(action.value(key, Json())).trimmed().isEmpty())
                parts << textOf(action.value(key, Json())).trimmed();
        actions << parts.join(QStringLiteral(" · "));
    }
    listSection("할 일", actions);
    listSection("리스크", textsOf(note.value("risks", Json::array())));
    listSection("다음 행동", textsOf(note.value("next_actions", Json::array())));
    listSection("키워드", textsOf(note.value("keywords", Json::array())));
    const Json mindmap = note.value("mindmap", Json::object());
    if (mindmap.is_object()) {
        QStringList branches;
        // Unlike a recording's mind map, a note's is flattened to one line for each branch: title
        // "Plan" with items a and b reads "Plan: a, b". A branch without a title is dropped along
        // with its items.
        for (const Json &branch : mindmap.value("branches", Json::array())) {
            if (!branch.is_object())
                continue;
            const QString title = textAt(branch, "title").trimmed();
            const QStringList items = textsOf(branch.value("items", Json::array()));
            if (!title.isEmpty())
                branches << (items.isEmpty() ? title : title + QStringLiteral(": ") + items.join(QStringLiteral(", ")));
        }
        listSection("마인드맵", branches);
    }
    return body;
}

// Resolves the token to a link, turns away stopped and expired ones, and only then reads the
// source and builds the page. Nobody has to be signed in: the token alone selects the link. The
// content is read at each request and not from the link, so a change to the note or the AI result
// shows on links already shared.
const FunctionRegistry::Registration kSharePage{
    "cloud-share-page",
    [](HandlerContext &ctx) {
        const QString token = ctx.request.queryValue(QStringLiteral("t"));
        // An empty token skips the search, so a request without "t" can't match a row whose token
        // is empty.
        const Json *link = token.isEmpty() ? nullptr : ctx.state.findRow(QLatin1String(CloudRecordings::kLinks), [&](const Json &row) {
            return textAt(row, "token") == token;
        });
        if (!link)
            return HandlerResult::page(404, page(QStringLiteral("링크를 찾을 수 없습니다"),
                                                 QStringLiteral("<p>삭제되었거나 잘못된 주소입니다.</p>")));
        const QString title = textAt(*link, "title");
        // Checked before the expiry, so a link that is both stopped and past its date says it was
        // stopped. Both answer 410 and keep the link's title, while an unknown token gets 404.
        if (textAt(*link, "status") == QLatin1String("revoked"))
            return HandlerResult::page(410, page(title, QStringLiteral("<p>공유가 중지된 링크입니다.</p>")));
        const QString expires = textAt(*link, "expires_at");
        // A link without an expiry date doesn't expire. The comparison is strict, so the page is
        // still served at the exact millisecond of the expiry.
        if (!expires.isEmpty() && QDateTime::fromString(expires, Qt::ISODateWithMs).toMSecsSinceEpoch() < ctx.state.nowMs())
            return HandlerResult::page(410, page(title, QStringLiteral("<p>만료된 공유 링크입니다.</p>")));
        const QString sourceId = textAt(*link, "source_id");
        const QString scope = textAt(*link, "share_scope");
        QString body;
        // A source type other than "ai_note" is taken as a recording, whose source id is looked up
        // among the active AI results.
        if (textAt(*link, "source_type") == QLatin1String("ai_note")) {
            if (const Json *note = ctx.state.findRow(QLatin1String(CloudRecordings::kNotes),
                                                     [&](const Json &row) { return textAt(row, "id") == sourceId; }))
                body = noteBody(note->value("note", Json::object()), scope);
        } else if (const Json *ai = CloudRecordings::activeAiRow(ctx.state, sourceId)) {
            body = recordingBody(ai->value("result", Json::object()), scope);
        }
        // Reached when the source wasn't found, or when a recording shared as "summary" has no
        // summary sections; noteBody and the wider recording scopes always write at least one
        // section.
        if (body.isEmpty())
            body = QStringLiteral("<p>공유할 내용이 아직 없습니다.</p>");
        // Added after the empty check on purpose: put before it, the report line would fill the
        // body and hide the message that there is nothing to share yet.
        if (!textAt(*link, "report_template_id").isEmpty())
            body += QStringLiteral("<p class=\"muted\">보고서: ") + esc(textAt(*link, "report_file_name")) + QStringLiteral("</p>");
        return HandlerResult::page(200, page(title, body));
    },
    false};

} // namespace

} // namespace devbackend
