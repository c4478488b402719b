#include "features/workspace/data/ActionChecklist.h"

#include "core/async/FinishedTask.h"

#include <QHash>

namespace {

std::optional<ActionChecklist::Store> &storeForTesting()
{
    static std::optional<ActionChecklist::Store> store;
    return store;
}

ActionChecklist::Store fileStore()
{
    return {
        [](QString id) { return async::finishedTask(DesktopActionStore::load(id)); },
        [](QString id, ActionChecklist::Checks checks) { return async::finishedTask(DesktopActionStore::save(id, checks)); },
    };
}

// The checklists in use, by recording id; an entry goes when its last view lets its checklist go.
QHash<QString, std::weak_ptr<ActionChecklist>> &inUse()
{
    static QHash<QString, std::weak_ptr<ActionChecklist>> checklists;
    return checklists;
}

} // namespace

std::shared_ptr<ActionChecklist> ActionChecklist::of(const QString &recordingId)
{
    if (std::shared_ptr<ActionChecklist> existing = inUse().value(recordingId).lock())
        return existing;
    std::shared_ptr<ActionChecklist> made(new ActionChecklist(recordingId, storeForTesting().value_or(fileStore())));
    inUse().insert(recordingId, made);
    // Not kept as a task of the checklist: the load holds the checklist instead, so it always has one to resume
    // into, and it ends by itself (its frame goes at its end, since nobody holds the task).
    (void)loadInto(made);
    return made;
}

void ActionChecklist::setStoreForTesting(std::optional<Store> store)
{
    storeForTesting() = std::move(store);
}

ActionChecklist::ActionChecklist(QString recordingId, Store store)
    : m_recordingId(std::move(recordingId)), m_store(std::move(store))
{
}

ActionChecklist::~ActionChecklist()
{
    // A newer checklist of the same id may stand in the table already.
    auto it = inUse().find(m_recordingId);
    if (it != inUse().end() && it->expired())
        inUse().erase(it);
}

bool ActionChecklist::isDone(const QString &text, bool tickedInSource) const
{
    const auto it = m_checks.constFind(text);
    return it != m_checks.cend() ? *it : tickedInSource;
}

void ActionChecklist::set(const QString &text, bool done)
{
    const auto it = m_checks.constFind(text);
    if (it != m_checks.cend() && *it == done)
        return;
    m_checks.insert(text, done);
    emit changed();
    // Before the load ends a save would write a map without the stored entries; the load's end saves instead.
    if (m_loaded)
        saveLatest();
}

QCoro::Task<> ActionChecklist::loadInto(std::shared_ptr<ActionChecklist> self)
{
    Checks merged = co_await self->m_store.load(self->m_recordingId);
    const bool tickedMeanwhile = !self->m_checks.isEmpty();
    for (auto it = self->m_checks.cbegin(); it != self->m_checks.cend(); ++it)
        merged.insert(it.key(), it.value());
    self->m_checks = std::move(merged);
    self->m_loaded = true;
    emit self->changed();
    if (tickedMeanwhile)
        self->saveLatest();
}

void ActionChecklist::saveLatest()
{
    m_unsaved = true;
    if (m_writing)
        return;  // the running save writes the map again when it ends
    m_writing = true;
    (void)writeLatest(shared_from_this());
}

QCoro::Task<> ActionChecklist::writeLatest(std::shared_ptr<ActionChecklist> self)
{
    while (self->m_unsaved) {
        self->m_unsaved = false;
        const Checks snapshot = self->m_checks;
        (void)co_await self->m_store.save(self->m_recordingId, snapshot);
    }
    self->m_writing = false;
}
