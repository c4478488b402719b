#pragma once

#include "core/BoundedJson.h"

#include <QtGlobal>

// How much of an AI result the app reads, and what a reading within those bounds left out. The result is shown,
// not archived: a two-hour meeting holds about 10,000 lines, and an answer far past these bounds (a hundred
// thousand summary blocks, a mind map of a hundred thousand branches) is read up to them, so the pane stays quick
// and its memory bounded. Whatever was cut, the pane says so; a cut transcript is never saved as a correction or
// sent to a regeneration, since either would put the shortened lines in place of the whole ones for good.
struct AiResultCut
{
    static constexpr qsizetype kMaxLines = 20'000;
    static constexpr qsizetype kMaxSummaryBlocks = 2'000;
    /// Characters of any text of the result but the picture (a block's text, a line's, a branch's name).
    static constexpr qsizetype kMaxText = 20'000;
    static constexpr qsizetype kMaxPictureText = 16LL << 20;
    static constexpr qsizetype kMaxBranches = 500;
    static constexpr qsizetype kMaxDetails = 200;
    static constexpr qsizetype kMaxChildren = 100;
    /// The items of one detail entry, as many as a branch's children.
    static constexpr qsizetype kMaxItems = 100;

    /// Lines left out, or a line's text or speaker shortened.
    bool transcript = false;
    /// Blocks left out, or a block's text shortened.
    bool summary = false;
    /// The mind map's picture left out whole (a cut picture would not decode).
    bool picture = false;
    /// Branches, details, children or items left out of the mind map's structure, or a text of it shortened.
    bool mindmap = false;
    /// The branches past the last one read.
    qsizetype branchesLeftOut = 0;

    [[nodiscard]] bool any() const { return transcript || summary || picture || mindmap; }

    /// The bounds of a result read at place `at` of a document (the top for an override file).
    [[nodiscard]] static BoundedJson::Bounds bounds(const BoundedJson::Place &at);
    /// What cuts says was left out of the result at `at`.
    [[nodiscard]] static AiResultCut of(const BoundedJson::Cuts &cuts, const BoundedJson::Place &at);

    friend bool operator==(const AiResultCut &, const AiResultCut &) = default;
};
