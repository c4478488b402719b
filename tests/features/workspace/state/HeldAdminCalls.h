#pragma once

// Calls of admin_list_users held open until the test settles them (an answer or a failure), in any order; each
// call's parameters are kept in the order the calls were made.

#include "core/async/Completion.h"
#include "features/workspace/presentation/state/AdminDirectory.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

struct HeldAdminCalls
{
    struct Call
    {
        json::Json params;
        async::Completion<std::function<json::Json()>> answer; // gives the answer or throws
    };
    std::vector<std::shared_ptr<Call>> calls;

    AdminDirectory::Fetch fetch()
    {
        return [this](json::Json params) -> QCoro::Task<json::Json> {
            auto call = std::make_shared<Call>();
            call->params = params;
            calls.push_back(call);
            const std::function<json::Json()> settle = co_await call->answer.wait();
            co_return settle();
        };
    }
    // Runs what the event loop has queued, a few rounds deep (QCoro resumes some waiters from it).
    static void pump()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    void answer(size_t index, json::Json value)
    {
        calls.at(index)->answer.complete([value]() { return value; });
        pump();
    }
    template<typename E> void fail(size_t index, E error)
    {
        calls.at(index)->answer.complete([error]() -> json::Json { throw error; });
        pump();
    }
};
