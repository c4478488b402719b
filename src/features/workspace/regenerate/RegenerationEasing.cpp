#include "features/workspace/regenerate/RegenerationEasing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStages[] = {10, 60, 90, 100};
constexpr double kBelowStage = 0.8;

} // namespace

double RegenerationEasing::nextStage(double x)
{
    for (const double stage : kStages)
        if (stage > x + 0.5)
            return stage;
    return 100;
}

double RegenerationEasing::step(double progress, int target)
{
    const double t = target;
    double next = progress;
    if (progress < t) {
        next = std::min(progress + std::max((t - progress) * 0.1, 0.4), t);
        // Landing on the report is always taken, however small the step: held just under it, the bar would never
        // start creeping toward the next stage.
        if (next == t)
            return t;
    } else {
        const double ceiling = nextStage(t) - kBelowStage;
        if (progress >= ceiling)
            return progress;
        next = std::min(progress + std::max((ceiling - progress) * 0.015, 0.02), ceiling);
    }
    return std::abs(next - progress) < 0.01 ? progress : next;
}
