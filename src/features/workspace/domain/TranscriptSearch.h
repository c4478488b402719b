#pragma once

#include "features/workspace/domain/DesktopAiTranscriptSegment.h"

#include <QList>
#include <QString>

// Finding a typed text in a transcript. The query is plain text, never a pattern; it is trimmed of white space
// (the ideographic space too) and compared without regard to letter case. A match is found in the line's own text,
// so the characters marked are the ones found, whatever case folding did to compare them.
class TranscriptSearch
{
public:
    TranscriptSearch() = delete;

    /// One matched stretch of a line's text.
    struct Match
    {
        qsizetype start = 0;
        qsizetype length = 0;
        friend bool operator==(const Match &, const Match &) = default;
    };

    /// The query as searched for: the field's text trimmed.
    [[nodiscard]] static QString query(const QString &fieldText) { return fieldText.trimmed(); }
    /// The indexes of the lines whose text holds query, in line order; none for an empty query.
    [[nodiscard]] static QList<int> hits(const QList<DesktopAiTranscriptSegment> &lines, const QString &query);
    /// Where query stands in text, left to right, each match starting after the previous one ends.
    [[nodiscard]] static QList<Match> matches(const QString &text, const QString &query);
};
