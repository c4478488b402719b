#pragma once

#include "features/workspace/domain/DesktopAiSummaryBlock.h"

#include <QList>
#include <QString>
#include <QStringList>

// The loose mark-up the AI service writes its summary blocks in, read as the summary view draws them: keyword
// blocks become keyword lists, every other block typed lines (heading, group, checkbox, bullet, paragraph) with
// their inline mark-up stripped, and each section gets one of eleven looks from the words of its title. Pure
// functions without widgets; lengths are counted in UTF-16 code units. Every pattern reads white space the
// Unicode way, so a full-width space (U+3000) or a no-break space after a bullet mark counts as a blank.

/// The five kinds of a summary line, in this order.
enum class LineKind { Heading, Group, Checkbox, Bullet, Paragraph };

/// The eleven looks of a section card: an icon and a colour each, chosen by the view.
enum class SectionLook {
    Action,    // "할 일", "액션", "다음"
    Decision,  // "결정", "합의"
    Key,       // "핵심", "요약", "개요"
    Schedule,  // "일정", "날짜"
    Figures,   // "수치", "숫자"
    People,    // "참여", "화자"
    Keyword,   // "키워드", "태그"
    Mood,      // "분위기", "감정"
    Issue,     // "이견", "리스크", "문제"
    Highlight, // "하이라이트", "인용"
    Notes,     // none of these
};

struct SummaryLine
{
    LineKind kind = LineKind::Paragraph;
    QString text;          // the cleaned text
    bool ticked = false;   // a checkbox whose box is marked in the source text

    friend bool operator==(const SummaryLine &, const SummaryLine &) = default;
};

struct SummarySection
{
    QString title;  // never empty
    SectionLook look = SectionLook::Notes;
    QList<SummaryLine> lines;  // empty for a keyword section
    QStringList keywords;      // empty for any other section

    [[nodiscard]] bool isEmpty() const { return lines.isEmpty() && keywords.isEmpty(); }
    [[nodiscard]] bool hasCheckbox() const;
};

class SummaryGrammar
{
public:
    SummaryGrammar() = delete;

    /// The sections of the blocks, in block order, none of them empty.
    [[nodiscard]] static QList<SummarySection> parseSections(const QList<DesktopAiSummaryBlock> &blocks);
    /// The typed lines of a block that is not a keyword block.
    [[nodiscard]] static QList<SummaryLine> parseLines(const QString &text);
    /// The keywords of a keyword block: pieces between commas, line feeds, middle dots, bullets and number signs,
    /// cleaned of leading marks, of 1 to 30 characters.
    [[nodiscard]] static QStringList splitKeywords(const QString &text);
    /// Whether a title names a keyword block ("키워드", "keyword" in any case, "태그").
    [[nodiscard]] static bool looksLikeKeywords(const QString &title);
    /// The text without bold, italic and code marks and without a leading run of number signs, trimmed.
    [[nodiscard]] static QString stripInline(const QString &text);
    /// The look a title's words choose.
    [[nodiscard]] static SectionLook visualFor(const QString &title);
};
