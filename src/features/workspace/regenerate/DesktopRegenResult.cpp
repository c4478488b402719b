/*
 * Turns a loosely shaped JSON reply into summary blocks, a mindmap, an image text and the label of
 * a switched source. Fields may be strings, arrays or nested objects, so nearly all of them pass
 * through stringify, which calls itself and listItem until plain text is left. Empty text means
 * "nothing there" throughout, and the readers drop such entries. fromReply picks the object to
 * read from and runs the readers; textForm offers the same flattening for a single value.
 */
#include "features/workspace/regenerate/DesktopRegenResult.h"

#include <nlohmann/json.hpp>

namespace {

using json::Json;

struct Section
{
    const char *title;
    const char *member;
    const char *fallbackMember;  // read when the first is missing or null
};

// The blocks appear in the order of this table, whatever the order in the reply.
constexpr Section kSections[] = {
    {"개요", "overview", nullptr},
    {"핵심 요약", "key_points", nullptr},
    {"참여자", "participants", nullptr},
    {"주요 논의", "main_discussions", "topics_discussed"},
    {"하이라이트", "highlights", "notable_quotes"},
    {"결정 사항", "decisions", nullptr},
    {"합의 사항", "agreements", nullptr},
    {"이견 사항", "disagreements", nullptr},
    {"할 일", "action_items", nullptr},
    {"언급된 일정", "dates_mentioned", nullptr},
    {"언급된 수치", "numbers", nullptr},
    {"분위기", "emotional_tone", nullptr},
    {"키워드", "keywords", nullptr},
};

// Declared ahead because stringify and listItem call each other.
QString stringify(const Json &value);

bool present(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) && !object.at(key).is_null();
}

// Unlike present(), this counts a null member too: listItem chooses a form by which keys exist,
// not by their values.
bool hasKey(const Json &object, const char *key)
{
    return object.contains(key);
}

// The member when it is present and not null, else the fallback member (which may be null too).
const Json &eitherOf(const Json &object, const char *first, const char *second)
{
    if (present(object, first) || !second)
        return json::at(object, first);
    return json::at(object, second);
}

QString textOf(const Json &object, const char *key, const char *fallbackKey = nullptr)
{
    return stringify(eitherOf(object, key, fallbackKey));
}

// A key without a label here is shown as it stands.
QString koreanLabel(const std::string &key)
{
    static const std::pair<const char *, const char *> kLabels[] = {
        {"title", "제목"},         {"overview", "개요"},          {"key_points", "핵심"}, {"decisions", "결정"},
        {"action_items", "할 일"}, {"overall", "전반적 분위기"}, {"notable_moments", "주목할 순간"},
        {"role", "역할"},
    };
    for (const auto &[name, label] : kLabels)
        if (key == name)
            return QString::fromUtf8(label);
    return json::qstr(key);
}

// The keys decide the form and the first match wins, so the order of the checks matters. {"id":
// "A", "role": "PM", "summary": "Leads"} becomes "[A / PM]" with "Leads" indented on the next
// line.
QString listItem(const Json &item)
{
    if (item.is_object()) {
        if (hasKey(item, "role") && (hasKey(item, "id") || hasKey(item, "speaker"))) {
            QStringList head;
            for (const QString &part : {textOf(item, "id", "speaker"), textOf(item, "role")})
                if (!part.isEmpty())
                    head << part;
            QString form = QLatin1Char('[') + head.join(QStringLiteral(" / ")) + QLatin1Char(']');
            const QString summary = textOf(item, "summary");
            if (!summary.isEmpty())
                form += QStringLiteral("\n  ") + summary;
            return form;
        }
        if (hasKey(item, "quote")) {
            QString form = QLatin1Char('"') + textOf(item, "quote") + QLatin1Char('"');
            const QString who = textOf(item, "who");
            if (!who.isEmpty())
                form += QStringLiteral(" (") + who + QLatin1Char(')');
            const QString why = textOf(item, "why");
            if (!why.isEmpty())
                form += QStringLiteral("\n  → ") + why;
            return form;
        }
        if (hasKey(item, "value") && hasKey(item, "context")) {
            // A null figure is written as the word, as the server means "not given".
            const Json &value = item.at("value");
            // {"value": null, "context": "budget"} gives "- null: budget", where stringify alone
            // would leave the figure blank.
            const QString figure = value.is_null() ? QStringLiteral("null") : stringify(value);
            return QStringLiteral("- ") + figure + QStringLiteral(": ") + stringify(item.at("context"));
        }
        QStringList parts;
        // Empty parts are left out along with their slash: a task "Send report" with only the who
        // "Kim" gives "- Send report / Kim".
        for (const QString &part : {textOf(item, "topic"), textOf(item, "task", "content"),
                                    textOf(item, "who", "assignee"), textOf(item, "when", "deadline"),
                                    textOf(item, "conclusion")})
            if (!part.trimmed().isEmpty())
                parts << part;
        if (!parts.isEmpty())
            return QStringLiteral("- ") + parts.join(QStringLiteral(" / "));
    }
    // Plain values and objects with none of the known fields end here. Empty text returns without
    // the dash, so that stringify can drop the line.
    const QString text = stringify(item).trimmed();
    return text.isEmpty() ? QString() : QStringLiteral("- ") + text;
}

// Arrays become one line per item through listItem, and null becomes empty text, which callers
// treat as absent.
QString stringify(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: return {};
    case Json::value_t::string: return json::qstr(value.get_ref<const std::string &>());
    case Json::value_t::array: {
        QStringList lines;
        for (const Json &item : value) {
            const QString line = listItem(item);
            if (!line.trimmed().isEmpty())
                lines << line;
        }
        return lines.join(QLatin1Char('\n'));
    }
    case Json::value_t::object: {
        // An object holding one of these stands for that text alone, and its other members are not
        // shown.
        for (const char *key : {"text", "content", "summary"})
            if (present(value, key))
                return stringify(value.at(key));
        QStringList lines;
        // Otherwise each member with text gets a labelled line: {"overall": "calm"} gives "전반적
        // 분위기: calm".
        for (const auto &[key, member] : value.items()) {
            const QString text = stringify(member);
            if (!text.isEmpty())
                lines << koreanLabel(key) + QStringLiteral(": ") + text;
        }
        return lines.join(QLatin1Char('\n'));
    }
    default: return json::text(value);
    }
}

// Items go to stringify directly and not through listItem, so a plain string gets no leading dash.
QStringList stringList(const Json &value)
{
    QStringList list;
    if (!value.is_array())
        return list;
    for (const Json &item : value) {
        if (item.is_null())
            continue;
        const QString text = stringify(item).trimmed();
        if (!text.isEmpty())
            list << text;
    }
    return list;
}

// Tries three shapes in turn and returns the first that yields text; they are never mixed. With no
// text in any of them the list is empty.
QList<DesktopAiSummaryBlock> readSummaryBlocks(const Json &source)
{
    QList<DesktopAiSummaryBlock> blocks;
    for (const Section &section : kSections) {
        // The fallback is for a missing or null member only. An empty array in main_discussions is
        // neither, so topics_discussed is not read and the section is left out.
        const QString text = stringify(eitherOf(source, section.member, section.fallbackMember)).trimmed();
        if (!text.isEmpty())
            blocks.append(DesktopAiSummaryBlock(QString::fromUtf8(section.title), text));
    }
    if (!blocks.isEmpty())
        return blocks;

    const QString summary = stringify(json::at(source, "summary")).trimmed();
    if (!summary.isEmpty()) {
        blocks.append(DesktopAiSummaryBlock(QStringLiteral("AI 요약"), summary));
        return blocks;
    }
    // The cloud result's own shape: ready-made blocks, read as the cloud reader reads them.
    for (const Json &element : json::array(json::at(source, "summaryBlocks"))) {
        if (!element.is_object())
            continue;
        DesktopAiSummaryBlock block = DesktopAiSummaryBlock::fromJson(element);
        if (!block.text().trimmed().isEmpty())
            blocks.append(std::move(block));
    }
    return blocks;
}

// Needs an object with a branches array, which may be empty if there is a centre. Branches without
// a centre get the default one; with neither there is no mindmap.
std::optional<DesktopAiNoteMindmap> readMindmap(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const QString center = textOf(value, "center", "중앙주제").trimmed();
    const Json &branches = json::at(value, "branches");
    if (!branches.is_array())
        return std::nullopt;
    QList<DesktopAiNoteMindmapBranch> made;
    for (const Json &element : branches) {
        if (!element.is_object())
            continue;
        const QString title = textOf(element, "name", "제목").trimmed();
        // A branch without a title is dropped together with its items.
        if (title.isEmpty())
            continue;
        QStringList items = stringList(json::at(element, "children"));
        // Both lists are kept when both are given, children first.
        items += stringList(json::at(element, "details"));
        made.append(DesktopAiNoteMindmapBranch(title, items));
    }
    if (center.isEmpty() && made.isEmpty())
        return std::nullopt;
    return DesktopAiNoteMindmap(center.isEmpty() ? QStringLiteral("AI 노트") : center, made);
}

// The readable label is preferred, with the id as the substitute when the label is empty.
std::optional<QString> readSwitchedFrom(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    for (const char *key : {"label", "id"}) {
        const QString text = textOf(value, key).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

} // namespace

DesktopRegenResult DesktopRegenResult::fromReply(const json::Json &reply)
{
    const Json &inner = json::at(reply, "result");
    // Accepts the result wrapped in "result" as well as a reply that is the result itself; source
    // only refers into reply and copies nothing.
    const Json &source = inner.is_object() ? inner : reply;

    DesktopRegenResult result;
    result.summaryBlocks = readSummaryBlocks(source);
    const Json &image = eitherOf(source, "mindmap_image_base64", "mindmap_image");
    // A null image leaves the field untouched.
    if (!image.is_null())
        result.mindmapImageBase64 = stringify(image);
    result.mindmap = readMindmap(json::at(source, "mindmap"));
    result.switchedFromLabel = readSwitchedFrom(json::at(source, "switched_from"));
    return result;
}

QString DesktopRegenResult::textForm(const json::Json &value)
{
    return stringify(value);
}
