#pragma once

// Waits for the app's next frame callbacks to have run: a screen that shows something "after the first frame"
// has either shown it or decided not to once a callback asked for after its own has run. Header-only, as it
// reaches into the app.

#include "PositiveWait.h"
#include "core/Frames.h"

#include <QObject>

#include <memory>

namespace positive_wait {

/// Asks for a callback after the next frame and waits for it; every callback asked for before it has run then.
[[nodiscard]] inline bool nextFrameDrawn(QObject *context, std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    auto ran = std::make_shared<bool>(false);
    runAfterNextFrame(context, [ran]() { *ran = true; });
    return until([ran]() { return *ran; }, bound);
}

} // namespace positive_wait
