#pragma once

#include "model/DevJson.h"

#include <QDate>

namespace devbackend {

// The demo data is written for one day, and a demo that opens months later would find its recordings outside
// "today", "this week" and "this month". The seed names, under "demo_dates", its dated tables and the column whose
// newest value is the demo's own day (the newest recording); when the state is first made, every date of those
// tables moves by the whole days from that day to the demo's today, and so do the recorder's time-stamp names
// ("20261215093012.m4a") and the titles the app gives recordings ("2026.12.15 09:30") in the columns it lists.
// Times of day stay as written.
class DemoDates
{
public:
    DemoDates() = delete;

    /// The whole days from the seed's own day (the anchor column's newest date, in local time) to today; 0 when
    /// the seed names no anchor or has no date there.
    [[nodiscard]] static qint64 shiftTo(const Json &seed, const QDate &today);
    /// Moves the dates and time-stamp names of the seed's dated tables by days.
    static void shift(Json &seed, qint64 days);
};

} // namespace devbackend
