#pragma once

#include <QtGlobal>

namespace async {

/// A numbered ticket per kind of load: each start takes a new ticket, and a step that resumes after a wait
/// applies its result only while its ticket is still the latest. One LatestWins per kind of load, so a newer
/// profile load does not discard a running picture upload. Never throws.
class LatestWins
{
public:
    using Ticket = quint64;

    /// A new ticket, which makes every earlier one stale.
    [[nodiscard]] Ticket take() { return ++m_latest; }
    /// Makes every ticket handed out so far stale, without starting anything.
    void supersede() { ++m_latest; }
    [[nodiscard]] bool isCurrent(Ticket ticket) const { return ticket == m_latest; }
    [[nodiscard]] Ticket latest() const { return m_latest; }

private:
    Ticket m_latest = 0;
};

} // namespace async
