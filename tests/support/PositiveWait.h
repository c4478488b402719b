#pragma once

// Waits for a positive event before a test checks that something did NOT happen. A check for "no second request",
// "no sign-out", "nothing written" passes trivially when it looks too early; waiting first for the event that
// proves the moment has passed (the answer arrived, the request was counted, the signal came) makes it mean
// something. Every wait is bounded in real time and says whether the event came.

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <functional>

namespace positive_wait {

/// Waits until `happened` holds; false when the bound ran out first.
[[nodiscard]] inline bool until(const std::function<bool()> &happened,
                                std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    return happened() || QTest::qWaitFor(happened, int(bound.count()));
}

/// Waits until `spy` has recorded at least `count` signals in all.
[[nodiscard]] inline bool signalCount(QSignalSpy &spy, int count = 1,
                                  std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    return until([&spy, count]() { return spy.count() >= count; }, bound);
}

/// Runs every event already posted, deferred deletions included, without waiting on the clock: what is due now
/// has happened after it.
inline void drainPostedEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace positive_wait
