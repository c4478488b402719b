#pragma once

#include <QDate>
#include <QMetaType>

// A range of local calendar days, both ends included: a period of the AI-notes section and the calendar dialog's
// answer. Times of day play no part, so a recording at 23:59:59.5 on the last day is inside.
struct DayRange
{
    QDate first;
    QDate last;

    [[nodiscard]] bool contains(const QDate &day) const { return day >= first && day <= last; }
    friend bool operator==(const DayRange &, const DayRange &) = default;
};
Q_DECLARE_METATYPE(DayRange)
