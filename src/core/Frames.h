#pragma once

#include <QObject>

#include <functional>

/// Runs callback once after the app's next frame has been drawn (right away on the event loop when no engine
/// runs, as in tests). Nothing runs when context is gone by then.
void runAfterNextFrame(QObject *context, std::function<void()> callback);
