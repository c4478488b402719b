/*
 * Reads a mind map from JSON in one pass: read walks the branches, hands each details entry to
 * readDetail, and collects children through stringsOf. Texts go through textForm, which keeps
 * trimming the same throughout. The AiResultCut bounds are applied while the lists are built, and
 * only surplus branches are counted.
 */
#include "features/workspace/domain/MindmapStructure.h"

#include "features/workspace/domain/AiResultCut.h"

#include <nlohmann/json.hpp>

#include <initializer_list>

namespace {

// The first of the keys whose value is not null, or null.
const json::Json &firstPresent(const json::Json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const json::Json &value = json::at(object, key);
        if (!value.is_null())
            return value;
    }
    // Static because the function returns a reference, which must outlive the call.
    static const json::Json none;
    return none;
}

// The result can have neither label nor bullets, for a null entry or an empty object; read appends
// it all the same, so it uses up one of the branch's detail places.
MindmapDetail readDetail(const json::Json &entry)
{
    MindmapDetail detail;
    if (!entry.is_object()) {
        const QString line = MindmapStructure::textForm(entry);
        if (!line.isEmpty())
            detail.bullets << line;
        return detail;
    }
    // The first label key that holds anything decides, even when its text is empty.
    detail.label = MindmapStructure::textForm(firstPresent(entry, {"title", "제목", "name", "subtopic"}));
    detail.bullets = MindmapStructure::stringsOf(firstPresent(entry, {"items", "항목들", "children"}));
    if (detail.bullets.size() > AiResultCut::kMaxItems)
        detail.bullets.resize(AiResultCut::kMaxItems);
    // {"when": "Mon", "who": "Kim"} has none of the known keys and becomes the single bullet "Mon
    // Kim".
    if (detail.label.isEmpty() && detail.bullets.isEmpty()) {
        // Neither: whatever it holds, its values side by side, makes one line.
        QStringList values;
        for (const auto &[key, value] : entry.items()) {
            (void)key;
            values << json::text(value);
        }
        const QString line = values.join(QLatin1Char(' ')).trimmed();
        if (!line.isEmpty())
            detail.bullets << line;
    }
    return detail;
}

} // namespace

QString MindmapStructure::textForm(const json::Json &value)
{
    return json::text(value).trimmed();
}

QStringList MindmapStructure::stringsOf(const json::Json &value)
{
    QStringList strings;
    if (!value.is_array())
        return strings;
    for (const json::Json &element : value) {
        if (element.is_null())
            continue;
        const QString text = textForm(element);
        if (!text.isEmpty())
            strings << text;
    }
    return strings;
}

std::optional<MindmapStructure> MindmapStructure::read(const json::Json &value, qsizetype leftOutBefore)
{
    if (!value.is_object())
        return std::nullopt;
    MindmapStructure structure;
    structure.m_leftOut = leftOutBefore;
    structure.m_center = textForm(json::at(value, "center"));
    const json::Json &branches = json::at(value, "branches");
    // Without a list the map still counts as read, keeping its center and the count passed in.
    if (!branches.is_array())
        return structure;
    for (const json::Json &element : branches) {
        if (!element.is_object())
            continue;
        // Goes on instead of stopping, so that the remaining objects are counted: 503 of them with
        // leftOutBefore 2 keep 500 and report 5.
        if (structure.m_branches.size() == AiResultCut::kMaxBranches) {
            ++structure.m_leftOut;
            continue;
        }
        MindmapBranch branch;
        branch.title = textForm(json::at(element, "name"));
        const json::Json &details = json::at(element, "details");
        if (details.is_array())
            for (const json::Json &entry : details) {
                // Stops outright, since details past the bound are not counted anywhere.
                if (branch.details.size() == AiResultCut::kMaxDetails)
                    break;
                branch.details << readDetail(entry);
            }
        branch.children = stringsOf(json::at(element, "children"));
        if (branch.children.size() > AiResultCut::kMaxChildren)
            branch.children.resize(AiResultCut::kMaxChildren);
        structure.m_branches << std::move(branch);
    }
    return structure;
}
