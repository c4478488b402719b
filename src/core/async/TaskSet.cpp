/*
 * Keeps unfinished tasks and lets finished ones go only at the next start(), which is why
 * running() counts instead of taking the vector's size.
 */
#include "core/async/TaskSet.h"

#include <algorithm>

namespace async {

void TaskSet::start(QCoro::Task<> task)
{
    prune();
    if (!task.isReady())
        m_tasks.push_back(std::move(task));
}

int TaskSet::running() const
{
    return int(std::count_if(m_tasks.begin(), m_tasks.end(), [](const QCoro::Task<> &t) { return !t.isReady(); }));
}

void TaskSet::prune()
{
    std::erase_if(m_tasks, [](const QCoro::Task<> &t) { return t.isReady(); });
}

} // namespace async
