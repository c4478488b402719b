#pragma once

#include "services/pdf/DesktopPdfSection.h"

#include <QList>
#include <QString>

class AiNotePreview;
class DesktopAiNoteAction;
class DesktopAiNoteMindmap;

// An AI note as the titled text sections of its PDF file: the note's facts, every list in full (the mind map as
// an outline of its effective structure, never its picture) and every source, each to-do written unticked.
class AiNotePdf
{
public:
    AiNotePdf() = delete;

    [[nodiscard]] static QList<DesktopPdfSection> sections(const AiNotePreview &note);
    /// "- [ ] 디자인 시안 공유 (@박지민) · 목요일": the who and the due only when given.
    [[nodiscard]] static QString actionLine(const DesktopAiNoteAction &action);
    /// The centre, then for each branch an empty line, its title and its items as "- " lines.
    [[nodiscard]] static QString outline(const DesktopAiNoteMindmap &mindmap);
    /// The file name the note is saved under: its title and ".pdf" (the service cleans it and makes it unique).
    [[nodiscard]] static QString fileName(const AiNotePreview &note);
};
