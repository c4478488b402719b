#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopAiNoteMindmap.h"
#include "features/workspace/domain/DesktopAiSummaryBlock.h"

#include <QList>
#include <QString>

#include <optional>

// The outcome of one summary regeneration: the summary blocks, the mind map and its image, and the label of the
// template the server set aside because it did not fit the recording (the caller shows a notice with it).
//
// fromReply is the grammar of the server's answer. It reads a fixed list of sections into blocks in that order
// (objects and lists turned into lines of text, members in the order the answer gives them), falls back to a
// plain "summary" text and then to ready-made "summaryBlocks"; it never fails, an answer it cannot use gives
// no blocks.
class DesktopRegenResult
{
public:
    QList<DesktopAiSummaryBlock> summaryBlocks;
    std::optional<QString> mindmapImageBase64;
    std::optional<DesktopAiNoteMindmap> mindmap;
    std::optional<QString> switchedFromLabel;

    /// Reads the reply of a finished job: from its "result" member when that is an object, else from the top.
    [[nodiscard]] static DesktopRegenResult fromReply(const json::Json &reply);

    /// The text form of any answer value: lists as one line per item, objects by their text member or as
    /// "label: value" lines (exposed for the grammar's tests).
    [[nodiscard]] static QString textForm(const json::Json &value);
};
