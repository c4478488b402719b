#pragma once

// One call of a held-open fake service: it stays unanswered until the test settles it with a value, an error, or
// never, so a test decides the order in which a screen's loads come back. The fakes of the workspace's and of the
// recording detail pane's services are made of these.

#include "core/async/Completion.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <stdexcept>

struct HeldCall
{
    QString name;
    QString argument;  // what the call was about (a recording id, an address), where the fake keeps it
    async::Completion<> done;
    std::shared_ptr<void> value;  // a T, made by answer<T>
    std::exception_ptr error;
    bool settled = false;

    /// Runs what the event loop has queued, a few rounds deep (QCoro resumes some waiters from it).
    static void pump()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    template<typename T> void answer(T v)
    {
        if (settled)
            return;
        value = std::make_shared<T>(std::move(v));
        settle();
    }
    /// Settles a call that gives nothing.
    void answer()
    {
        if (!settled)
            settle();
    }
    void fail(const char *what = "refused")
    {
        if (settled)
            return;
        error = std::make_exception_ptr(std::runtime_error(what));
        settle();
    }

    /// Fails with the error given (a service's own failure type).
    void failWith(std::exception_ptr e)
    {
        if (settled)
            return;
        error = std::move(e);
        settle();
    }

    // Plain functions rather than coroutine lambdas: a lambda's captures would not outlive its first wait.
    template<typename T> static QCoro::Task<T> awaitValue(std::shared_ptr<HeldCall> call)
    {
        co_await call->done.wait();
        if (call->error)
            std::rethrow_exception(call->error);
        T copy = *std::static_pointer_cast<T>(call->value);
        co_return copy;
    }
    static QCoro::Task<> awaitVoid(std::shared_ptr<HeldCall> call)
    {
        co_await call->done.wait();
        if (call->error)
            std::rethrow_exception(call->error);
    }

private:
    void settle()
    {
        settled = true;
        done.complete();
        pump();
    }
};
