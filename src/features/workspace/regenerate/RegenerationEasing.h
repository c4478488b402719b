#pragma once

#include <chrono>

// How the regeneration's shown progress moves toward the job's reported progress, one tick at a time: it catches
// up quickly with each report (a tenth of the gap per tick, at least 0.4) and, while no report comes, creeps on
// slowly (1.5 % of the gap per tick, at least 0.02) toward 0.8 below the next stage boundary, so the bar never
// claims a stage the job has not reached. Pure: the caller ticks it on its own clock timer.
class RegenerationEasing
{
public:
    static constexpr std::chrono::milliseconds kTick{60};

    RegenerationEasing() = delete;

    /// The first of 10, 60, 90 and 100 greater than x + 0.5, else 100.
    [[nodiscard]] static double nextStage(double x);
    /// The shown progress after one tick from progress toward target; progress itself when the change would be
    /// below 0.01 (nothing to redraw), unless the step lands on the target.
    [[nodiscard]] static double step(double progress, int target);
};
