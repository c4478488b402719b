#include "features/workspace/domain/AiResultCut.h"

#include <algorithm>
#include <initializer_list>

namespace {

BoundedJson::Place under(const BoundedJson::Place &at, std::initializer_list<const char *> keys)
{
    BoundedJson::Place place = at;
    for (const char *key : keys)
        place.emplace_back(key);
    return place;
}

} // namespace

BoundedJson::Bounds AiResultCut::bounds(const BoundedJson::Place &at)
{
    BoundedJson::Bounds b;
    b.maxText = kMaxText;
    // A text read only so far is cut or left out: the picture's bound and room for escaped slashes, which a
    // picture's base64 may hold. The parser holds a text about twice over while it reads it, so this is what a
    // text of a hundred megabytes takes.
    b.maxLiteralBytes = kMaxPictureText + kMaxPictureText / 16;
    auto rule = [&](std::initializer_list<const char *> keys, qsizetype elements) {
        b.rules.push_back({under(at, keys), elements, -1, false});
    };
    rule({"transcriptSegments"}, kMaxLines);
    rule({"segments"}, kMaxLines);  // the transcript override file's lines
    rule({"summaryBlocks"}, kMaxSummaryBlocks);
    rule({"mindmap", "branches"}, kMaxBranches);
    rule({"mindmap", "branches", "*", "details"}, kMaxDetails);
    rule({"mindmap", "branches", "*", "children"}, kMaxChildren);
    // A detail's items, whichever of its keys holds them.
    for (const char *key : {"items", "항목들", "children"})
        rule({"mindmap", "branches", "*", "details", "*", key}, kMaxItems);
    b.rules.push_back({under(at, {"mindmapImageBase64"}), -1, kMaxPictureText, true});
    return b;
}

AiResultCut AiResultCut::of(const BoundedJson::Cuts &cuts, const BoundedJson::Place &at)
{
    AiResultCut cut;
    // Left out at the result itself or above it (the value budget spent, members past the bound): any part of it
    // may be short.
    for (const BoundedJson::Place &place : cuts.places)
        if (place.size() <= at.size() && std::equal(place.begin(), place.end(), at.begin())) {
            cut.transcript = cut.summary = cut.picture = cut.mindmap = true;
            cut.branchesLeftOut = cuts.leftOutOf(under(at, {"mindmap", "branches"}));
            return cut;
        }
    cut.transcript = cuts.under(under(at, {"transcriptSegments"})) || cuts.under(under(at, {"segments"}));
    cut.summary = cuts.under(under(at, {"summaryBlocks"}));
    cut.picture = cuts.under(under(at, {"mindmapImageBase64"}));
    cut.mindmap = cuts.under(under(at, {"mindmap"}));
    cut.branchesLeftOut = cuts.leftOutOf(under(at, {"mindmap", "branches"}));
    return cut;
}
