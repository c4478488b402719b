/*
 * Two pure lookups turn a SectionLook into the icon and the theme colour that stand for it on
 * screen. They hold no state and can be called in any order; a new look needs a case in each of
 * them, or it is drawn as Notes.
 */
#pragma once

#include "features/workspace/domain/SummaryGrammar.h"
#include "theme/Tokens.h"
#include "widgets/Icons.h"

// What each of the summary's eleven looks is on screen: one icon and one colour of its own.
namespace section_looks {

[[nodiscard]] inline Icons::Icon icon(SectionLook look)
{
    using I = Icons::Icon;
    // There is no default case, so a compiler that checks switches over enums can point out a look
    // left out here.
    switch (look) {
    case SectionLook::Action: return I::CheckCircle;
    case SectionLook::Decision: return I::Gavel;
    case SectionLook::Key: return I::Sparkles;
    case SectionLook::Schedule: return I::CalendarEvent;
    case SectionLook::Figures: return I::Numbers;
    case SectionLook::People: return I::Group;
    case SectionLook::Keyword: return I::Tag;
    case SectionLook::Mood: return I::Mood;
    case SectionLook::Issue: return I::ErrorReport;
    case SectionLook::Highlight: return I::Quote;
    case SectionLook::Notes: return I::Notes;
    }
    // Reached only by a value outside the cases above, which then looks like plain notes.
    return I::Notes;
}

[[nodiscard]] inline theme::Color colour(SectionLook look)
{
    using C = theme::Color;
    switch (look) {
    case SectionLook::Action: return C::SummaryAction;
    case SectionLook::Decision: return C::SummaryDecision;
    case SectionLook::Key: return C::SummaryKey;
    case SectionLook::Schedule: return C::SummarySchedule;
    case SectionLook::Figures: return C::SummaryFigures;
    case SectionLook::People: return C::SummaryPeople;
    case SectionLook::Keyword: return C::SummaryKeyword;
    case SectionLook::Mood: return C::SummaryMood;
    case SectionLook::Issue: return C::SummaryIssue;
    case SectionLook::Highlight: return C::SummaryHighlight;
    case SectionLook::Notes: return C::SummaryNotes;
    }
    return C::SummaryNotes;
}

} // namespace section_looks
