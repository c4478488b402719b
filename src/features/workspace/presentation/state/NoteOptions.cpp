/*
 * Turns the period and mode chosen for a note into screen labels, backend names and a span of
 * days, all through static functions that keep no state beyond two constant lists. Names go out
 * through valueName and come back through modeNamed, which searches the same list that modes()
 * hands out. A period becomes dates in range, and rangeLabel words the result.
 */
#include "features/workspace/presentation/state/NoteOptions.h"

#include "features/workspace/presentation/widgets/notes/NotesTexts.h"

const QList<NotePeriod> &NoteOptions::periods()
{
    static const QList<NotePeriod> all{NotePeriod::Today, NotePeriod::Week, NotePeriod::Month, NotePeriod::Custom};
    return all;
}

const QList<NoteMode> &NoteOptions::modes()
{
    // Built on the first call and alive until the program ends, so the reference may be kept. A
    // mode missing here is also unknown to modeNamed, which would read its name as Digest.
    static const QList<NoteMode> all{NoteMode::Digest, NoteMode::Meeting, NoteMode::Customer, NoteMode::Tasks};
    return all;
}

QString NoteOptions::label(NotePeriod period)
{
    switch (period) {
    case NotePeriod::Today: return notes_texts::today();
    case NotePeriod::Week: return notes_texts::week();
    case NotePeriod::Month: return notes_texts::month();
    case NotePeriod::Custom: return notes_texts::custom();
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new one is unhandled.
    return {};
}

QString NoteOptions::label(NoteMode mode)
{
    switch (mode) {
    case NoteMode::Digest: return notes_texts::digest();
    case NoteMode::Meeting: return notes_texts::meeting();
    case NoteMode::Customer: return notes_texts::customer();
    case NoteMode::Tasks: return notes_texts::tasks();
    }
    return {};
}

QString NoteOptions::valueName(NotePeriod period)
{
    switch (period) {
    case NotePeriod::Today: return QStringLiteral("today");
    case NotePeriod::Week: return QStringLiteral("week");
    case NotePeriod::Month: return QStringLiteral("month");
    case NotePeriod::Custom: return QStringLiteral("custom");
    }
    return {};
}

// These strings must stay distinct and unchanged: modeNamed finds a mode by comparing against
// them.
QString NoteOptions::valueName(NoteMode mode)
{
    switch (mode) {
    case NoteMode::Digest: return QStringLiteral("digest");
    case NoteMode::Meeting: return QStringLiteral("meeting");
    case NoteMode::Customer: return QStringLiteral("customer");
    case NoteMode::Tasks: return QStringLiteral("tasks");
    }
    return {};
}

NoteMode NoteOptions::modeNamed(const QString &valueName)
{
    // The comparison is exact and case-sensitive: "meeting" gives Meeting, "Meeting" falls through
    // to Digest.
    for (NoteMode mode : modes())
        if (NoteOptions::valueName(mode) == valueName)
            return mode;
    return NoteMode::Digest;
}

DayRange NoteOptions::range(NotePeriod period, const QDate &today, const std::optional<DayRange> &custom)
{
    switch (period) {
    case NotePeriod::Today: break;
    case NotePeriod::Week: {
        // On a Wednesday (3) this goes back 2 days, on a Sunday (7) 6 days, and on a Monday 0.
        const QDate monday = today.addDays(1 - today.dayOfWeek());  // Monday 1 .. Sunday 7
        return {monday, monday.addDays(6)};
    }
    case NotePeriod::Month: {
        const QDate first(today.year(), today.month(), 1);
        // Both ends belong to the range, hence the minus 1: a 29-day February adds 28 days to the
        // 1st and ends on the 29th.
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    case NotePeriod::Custom:
        if (custom)
            return *custom;
        break;
    }
    // Shared by Today and by Custom without a range.
    return {today, today};
}

QString NoteOptions::rangeLabel(const DayRange &range)
{
    if (range.first == range.last)
        return notes_texts::monthDay(range.first);
    return notes_texts::monthDay(range.first) + QStringLiteral(" ~ ") + notes_texts::monthDay(range.last);
}
