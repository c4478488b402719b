/*
 * Builds an AI note from a JSON object and makes copies of it with another mind map. Reading fills
 * a local Fields value key by key, with two helpers for the keys that come in more than one shape,
 * and then moves it into the note.
 */
#include "features/workspace/domain/DesktopGeneratedAiNote.h"

#include "core/DisplayText.h"

#include <nlohmann/json.hpp>

namespace {
// Accepts a list or a single text: " Ship it " becomes the one entry "Ship it". A blank text or
// another kind of value gives an empty list.
QStringList decisionsFrom(const json::Json &value)
{
    if (value.is_array())
        return json::nonBlankStrings(value);
    if (value.is_string()) {
        const QString one = json::text(value).trimmed();
        if (!one.isEmpty())
            return {one};
    }
    return {};
}

// Entries may be objects or plain texts, and those without a task are dropped: ["Call", " ", 5]
// gives one action with the task "Call".
QList<DesktopAiNoteAction> actionsFrom(const json::Json &value)
{
    QList<DesktopAiNoteAction> out;
    if (!value.is_array())
        return out;
    for (const json::Json &item : value) {
        if (item.is_object()) {
            auto action = DesktopAiNoteAction::fromJson(item);
            if (!action.task().trimmed().isEmpty())
                out.append(std::move(action));
        } else if (item.is_string()) {
            const QString task = json::text(item).trimmed();
            if (!task.isEmpty())
                out.append(DesktopAiNoteAction(QString(), task, QString()));
        }
    }
    return out;
}
} // namespace

DesktopGeneratedAiNote DesktopGeneratedAiNote::fromJson(const json::Json &map)
{
    Fields f;
    f.id = json::optionalTextAt(map, "id");
    // The second key is read only when "id" gives nothing, so "id" wins when both are present.
    if (!f.id)
        f.id = json::optionalTextAt(map, "noteId");
    f.title = DisplayText::oneLine(json::textAt(map, "title", QStringLiteral("AI 노트")));
    f.theme = json::textAt(map, "theme");
    f.summary = json::textAt(map, "summary");
    f.keyPoints = json::nonBlankStrings(json::at(map, "key_points"));
    f.themes = json::nonBlankStrings(json::at(map, "themes"));
    f.decisions = decisionsFrom(json::at(map, "decisions"));
    f.actionItems = actionsFrom(json::at(map, "action_items"));
    f.risks = json::nonBlankStrings(json::at(map, "risks"));
    f.nextActions = json::nonBlankStrings(json::at(map, "next_actions"));
    f.keywords = json::nonBlankStrings(json::at(map, "keywords"));
    // Without a map here the field stays unset, so a missing mind map can be told from an empty
    // one.
    if (const auto mindmap = json::asMap(json::at(map, "mindmap")))
        f.mindmap = DesktopAiNoteMindmap::fromJson(*mindmap);
    f.mindmapImage = json::optionalTextAt(map, "mindmap_image");
    return DesktopGeneratedAiNote(std::move(f));
}

DesktopGeneratedAiNote DesktopGeneratedAiNote::copyWithMindmap(std::optional<DesktopAiNoteMindmap> mindmap) const
{
    // Works on a full copy, so this note keeps its own mind map; passing nothing removes it from
    // the copy.
    Fields f = m_f;
    f.mindmap = std::move(mindmap);
    return DesktopGeneratedAiNote(std::move(f));
}
