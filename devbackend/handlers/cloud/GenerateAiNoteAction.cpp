// cloud-recording-upload "generate_ai_note": writes a note over the chosen recordings from their AI results (the
// summaries' points, decisions, to-dos and keywords), stores it and counts it against the free notes of an
// account without a membership.

#include "billing/Memberships.h"
#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

#include <QRegularExpression>
#include <QSet>

namespace devbackend {

namespace {

// Builds a note out of AI results that already exist, by sorting the lines of their summaries
// rather than by writing new text. The handler walks the chosen recordings, and gather() adds each
// one's findings to a single Gathered, which is then cut to length and shaped into the note's
// JSON. A free note is taken only once there is something to write about, and the finished note is
// both stored and returned. Unknown modes are titled as the general digest.
QString modeTitle(const QString &mode)
{
    if (mode == QLatin1String("meeting"))
        return QStringLiteral("회의록");
    if (mode == QLatin1String("customer"))
        return QStringLiteral("고객 니즈");
    if (mode == QLatin1String("tasks"))
        return QStringLiteral("할 일 추출");
    return QStringLiteral("종합 정리");
}

// An empty or unknown period gets the label for a chosen span, so the title always has a first
// half.
QString periodLabel(const QString &period)
{
    if (period == QLatin1String("today"))
        return QStringLiteral("오늘");
    if (period == QLatin1String("week"))
        return QStringLiteral("이번 주");
    if (period == QLatin1String("month"))
        return QStringLiteral("이번 달");
    return QStringLiteral("선택한 기간");
}

// Filled across all the chosen recordings in the order they were asked for. titles and branches
// gain one entry per recording, while the other lists run together.
struct Gathered
{
    QStringList points, decisions, risks, keywords, titles;
    Json actions = Json::array();
    Json branches = Json::array();
};

// Reads the summary blocks of one AI result the way the summary grammar writes them: "- [ ] 누구: 할 일 (기한)"
// checkboxes, "- " bullets, "## " headings and comma-separated keyword blocks.
void gather(const Json &result, const QString &title, Gathered &out)
{
    // "- [ ] 민수: 견적 발송 (금요일)" gives 민수, 견적 발송 and 금요일. The name and the due date are optional and
    // come out empty when absent; the lazy middle group is what leaves a closing bracket to the
    // due date.
    static const QRegularExpression checkbox(QStringLiteral("^- \\[[ xX]\\]\\s*(?:([^:]+):\\s*)?(.+?)(?:\\s*\\(([^)]+)\\))?$"));
    static const QRegularExpression bullet(QStringLiteral("^[-*]\\s+(.+)$"));
    // Declared outside the block loop, so the limit of three bullets holds for the whole recording
    // and not for each block.
    Json items = Json::array();
    for (const Json &block : result.value("summaryBlocks", Json::array())) {
        const QString blockTitle = textAt(block, "title");
        const QStringList lines = textAt(block, "text").split(QLatin1Char('\n'));
        // Keywords are kept once across all recordings: "예산, 일정, 예산" adds two. The block is then
        // left, so its text is not read as bullets too.
        if (blockTitle.contains(QStringLiteral("키워드"))) {
            for (const QString &k : textAt(block, "text").split(QLatin1Char(',')))
                if (!k.trimmed().isEmpty() && !out.keywords.contains(k.trimmed()))
                    out.keywords << k.trimmed();
            continue;
        }
        for (const QString &raw : lines) {
            const QString line = raw.trimmed();
            // Checkboxes must be tried first, because "- [ ] ..." also fits the bullet pattern and
            // would land among the points.
            if (const auto m = checkbox.match(line); m.hasMatch()) {
                out.actions.push_back(Json{{"who", toStd(m.captured(1).trimmed())},
                                           {"task", toStd(m.captured(2).trimmed())},
                                           {"due", toStd(m.captured(3).trimmed())}});
            } else if (const auto b = bullet.match(line); b.hasMatch()) {
                QString text = b.captured(1);
                text.remove(QStringLiteral("**"));
                if (blockTitle.contains(QStringLiteral("결정")))
                    out.decisions << text;
                else
                    out.points << text;
                if (items.size() < 3)
                    items.push_back(toStd(text));
            }
        }
    }
    out.titles << title;
    out.branches.push_back(Json{{"title", toStd(title)}, {"items", items}});
}

// Starts from an array, so an empty list is written as [] and not as null.
Json toList(const QStringList &texts)
{
    Json list = Json::array();
    for (const QString &t : texts)
        list.push_back(toStd(t));
    return list;
}

const FunctionRegistry::ActionRegistration kGenerateNote{
    CloudRecordings::kFunction, "generate_ai_note", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        const QString user = ctx.userId();
        const QString mode = ctx.arg("mode").isEmpty() ? QStringLiteral("digest") : ctx.arg("mode");
        const QString period = ctx.arg("period");

        Gathered g;
        Json sources = Json::array();
        QSet<QString> seen;
        const Json ids = ctx.params.value("recordingIds", Json::array());
        // Anything but an array counts as no selection and ends in the failure below. Repeated ids
        // are skipped, or their points would appear twice in the note.
        for (const Json &idValue : ids.is_array() ? ids : Json::array()) {
            const QString id = textOf(idValue);
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const Json *recording = CloudRecordings::ownRecording(ctx.state, user, id);
            // A non-null result implies a non-null recording, which the file name fallback below
            // depends on. Recordings that are not the user's or have no active result are passed
            // over without an error: of four different ids with one lacking a result, three become
            // sources.
            const Json *ai = recording ? CloudRecordings::activeAiRow(ctx.state, id) : nullptr;
            if (!ai)
                continue;
            QString title = textAt(ai->value("result", Json::object()), "title");
            if (title.isEmpty())
                title = textAt(*recording, "file_name");
            gather(ai->value("result", Json::object()), title, g);
            sources.push_back(toStd(id));
        }
        if (sources.empty())
            return CloudRecordings::failure("AI 결과가 있는 녹음을 하나 이상 선택해 주세요.");
        // Comes after the check for sources, so a request with nothing to summarize does not use
        // up a free note.
        if (!Memberships::takeFreeNote(ctx.state, user))
            return CloudRecordings::failure("무료 AI 노트 생성 횟수를 모두 사용했습니다. 맴버쉽으로 계속 이용해 주세요.");

        // The period "week" with the mode "tasks" gives "이번 주 할 일 추출".
        const QString title = periodLabel(period) + QLatin1Char(' ') + modeTitle(mode);
        Json note = Json::object();
        note["title"] = toStd(title);
        note["theme"] = toStd(g.titles.join(QStringLiteral(", ")));
        // The last two values go in through one arg() call, so a "%3" inside the inserted text is
        // not taken for a placeholder.
        note["summary"] = toStd(QStringLiteral("%1개의 녹음에서 정리한 %2입니다. %3")
                                    .arg(sources.size())
                                    .arg(modeTitle(mode), g.points.mid(0, 2).join(QStringLiteral(" / "))));
        // mid() returns what there is when the list is shorter than the limit. Points stop at six
        // and keywords at eight, whereas decisions and action items are kept whole.
        note["key_points"] = toList(g.points.mid(0, 6));
        note["themes"] = toList(g.titles);
        note["decisions"] = toList(g.decisions);
        note["action_items"] = g.actions;
        note["risks"] = toList(g.actions.empty() ? QStringList() : QStringList{QStringLiteral("할 일의 기한을 놓치지 않도록 확인이 필요합니다.")});
        note["next_actions"] = toList(g.actions.empty() ? QStringList{QStringLiteral("다음 녹음에서 진행 상황을 확인하세요.")}
                                                          : QStringList{QStringLiteral("담당자별 할 일을 공유하세요.")});
        note["keywords"] = toList(g.keywords.mid(0, 8));
        note["mindmap"] = Json{{"center", toStd(title)}, {"branches", g.branches}};

        const QString id = State::newUuid();
        ctx.state.upsert(QLatin1String(CloudRecordings::kNotes),
                         Json{{"id", toStd(id)},
                              {"user_id", toStd(user)},
                              {"period", toStd(period)},
                              {"mode", toStd(mode)},
                              {"source_recording_ids", sources},
                              {"source_count", sources.size()},
                              {"note", note},
                              {"created_at", toStd(ctx.state.nowIso())}});
        return CloudRecordings::success(Json{{"noteId", toStd(id)}, {"note", note}});
    }};

} // namespace

} // namespace devbackend
