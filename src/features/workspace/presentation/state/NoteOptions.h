#pragma once

#include "features/workspace/presentation/state/DayRange.h"

#include <QList>
#include <QString>

#include <optional>

// What a new AI note is asked for: the period of its recordings and the mode of its analysis. The value names are
// what the backend receives (and what a stored note's mode carries back); the labels appear only on screen.
enum class NotePeriod { Today, Week, Month, Custom };
enum class NoteMode { Digest, Meeting, Customer, Tasks };

class NoteOptions
{
public:
    NoteOptions() = delete;

    /// In the order of the chips.
    [[nodiscard]] static const QList<NotePeriod> &periods();
    [[nodiscard]] static const QList<NoteMode> &modes();
    [[nodiscard]] static QString label(NotePeriod period);
    [[nodiscard]] static QString label(NoteMode mode);
    [[nodiscard]] static QString valueName(NotePeriod period);
    [[nodiscard]] static QString valueName(NoteMode mode);
    /// The mode of that value name; digest for any other text.
    [[nodiscard]] static NoteMode modeNamed(const QString &valueName);

    /// The local days of a period on `today`: today alone; Monday to Sunday of its week; the 1st to the last day of
    /// its month; the custom range (today alone without one).
    [[nodiscard]] static DayRange range(NotePeriod period, const QDate &today, const std::optional<DayRange> &custom);
    /// "3월 1일 ~ 3월 31일", or the first day alone when the range is one day.
    [[nodiscard]] static QString rangeLabel(const DayRange &range);
};
