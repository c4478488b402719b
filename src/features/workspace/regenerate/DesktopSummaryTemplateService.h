#pragma once

#include "features/workspace/regenerate/DesktopSummaryTemplate.h"

#include <QCoroTask>
#include <QList>

#include <chrono>

// The summary templates of the maker's REST API, fetched once per process: after one successful load every later
// one gives the kept list without a request (also when it was empty); a failed load gives the kept list, or an
// empty one, and the next load asks again.
class DesktopSummaryTemplateService
{
public:
    static constexpr std::chrono::milliseconds kTimeout{10'000};

    /// Never fails. Templates without an id or a label are left out.
    [[nodiscard]] static QCoro::Task<QList<DesktopSummaryTemplate>> load();

    /// Forgets the kept list (tests).
    static void resetForTesting();
};
