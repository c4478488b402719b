#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class AiNotePreview;
class DesktopSuggestionSection;
class QVBoxLayout;
class QWidget;

// The blocks of an AI note's document, in their order, each left out when its condition fails: the theme,
// "종합 요약", "핵심 인사이트", "반복해서 나온 주제", the mind map (its picture, else its structure), "결정사항",
// "할 일", "리스크", "다음 단계", "키워드", "관련 녹음" (the first six sources) and the related information. The
// document panel and the enlarged note's left page both lay them out; the page leaves the mind map to its own.
// Every block carries its title as its accessible name. Texts are plain text, never read as mark-up.
class NoteBlocks
{
public:
    NoteBlocks() = delete;

    static constexpr int kSourceChips = 6;

    enum class MindmapPlace {
        Omitted,   // the enlarged note's left page
        Compact,   // the document panel
    };

    /// Adds the note's blocks to column. `picture` is the note's mind-map picture as decoded (nothing when it has
    /// none or it is not an image); `suggestions`, kept by the caller across notes, is given the note's text and
    /// added last.
    static void add(QVBoxLayout *column, const AiNotePreview &note, MindmapPlace mindmap,
                    const std::optional<QImage> &picture, DesktopSuggestionSection *suggestions, QWidget *parent);

    /// The card of a block: its title over body (taken over), the title as the card's accessible name.
    [[nodiscard]] static QWidget *card(const QString &title, QWidget *body, QWidget *parent);
};
