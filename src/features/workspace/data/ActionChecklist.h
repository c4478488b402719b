#pragma once

#include "features/workspace/data/DesktopActionStore.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The ticks of one recording's action checklist, shared by every view that shows that recording's summary (the
// summary tab and the expanded book): one checklist per recording id for as long as any view holds it, so a tick
// in one view shows in the other at once and neither saves over the other.
//
// It loads its file once, when it is made. A tick made while that load still runs shows at once and wins over
// the stored entry for its line; once the load ends, the stored entries join it and the merged map is saved, so
// no stored tick is lost. Every change saves the whole newest map; the saves run one after another, a save asked
// for while one runs taking the map as it is when that one ends, so the file always ends with the last map.
// A failed save is dropped: the tick stays on screen and the next change writes it again.
class ActionChecklist : public QObject, public std::enable_shared_from_this<ActionChecklist>
{
    Q_OBJECT
public:
    using Checks = DesktopActionStore::Checks;

    /// Where the checklists read and write their maps; the files of DesktopActionStore unless a test says.
    struct Store
    {
        std::function<QCoro::Task<Checks>(QString recordingId)> load;
        std::function<QCoro::Task<bool>(QString recordingId, Checks checks)> save;
    };

    /// The recording's checklist: the one in use, or a new one that starts loading.
    [[nodiscard]] static std::shared_ptr<ActionChecklist> of(const QString &recordingId);
    /// The store of every checklist made from now on (tests); unset, the files.
    static void setStoreForTesting(std::optional<Store> store);

    ~ActionChecklist() override;

    [[nodiscard]] const QString &recordingId() const { return m_recordingId; }
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    /// The entries as the views show them: the stored ones with the ticks made since over them.
    [[nodiscard]] const Checks &checks() const { return m_checks; }
    /// The user's tick for a line when there is one, else the tick its source text carries.
    [[nodiscard]] bool isDone(const QString &text, bool tickedInSource) const;
    /// Ticks or unticks every line with this text, tells every view, and saves (after the load, while it runs).
    void set(const QString &text, bool done);

signals:
    /// The entries changed: a tick, or the load's entries arriving.
    void changed();

private:
    ActionChecklist(QString recordingId, Store store);
    static QCoro::Task<> loadInto(std::shared_ptr<ActionChecklist> self);
    static QCoro::Task<> writeLatest(std::shared_ptr<ActionChecklist> self);
    void saveLatest();

    QString m_recordingId;
    Store m_store;
    Checks m_checks;
    bool m_loaded = false;
    bool m_writing = false;
    bool m_unsaved = false;
};
