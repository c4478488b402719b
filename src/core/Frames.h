#pragma once

#include <QObject>

#include <functional>

/// Runs callback once after the app's next frame has been drawn (right away on the event loop when no engine
/// runs, as in tests). Nothing runs when context is gone by then.
void runAfterNextFrame(QObject *context, std::function<void()> callback);

/// Whether the app's window has drawn a frame on screen (always, when no engine runs, as in tests).
[[nodiscard]] bool firstFrameShown();
