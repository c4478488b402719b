/*
 * Defers work to a drawn frame and falls back to the event loop or to true without an engine view.
 */
#include "core/Frames.h"

#include "engine/Engine.h"

#include <QPointer>
#include <QTimer>

void runAfterNextFrame(QObject *context, std::function<void()> callback)
{
    // The view is not given context, so this weak pointer is what stops a late callback there.
    QPointer<QObject> guard = context;
    auto guarded = [guard, callback = std::move(callback)]() {
        if (guard)
            callback();
    };
    engine::Engine *engine = engine::Engine::current();
    if (engine && engine->view()) {
        engine->view()->runAfterNextFrame(std::move(guarded));
        return;
    }
    QTimer::singleShot(0, context, std::move(guarded));
}

bool firstFrameShown()
{
    engine::Engine *engine = engine::Engine::current();
    return !engine || !engine->view() || engine->view()->hasShownFirstFrame();
}
