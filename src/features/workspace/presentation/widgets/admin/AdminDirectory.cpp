/*
 * Keeps the administrators' user list: the search text, the filter, the loaded rows, the selected
 * user and the last error. Opening, typing, choosing a filter and reloading lead to load(), which
 * sends the current query through the injected fetch function. Each load takes a ticket, and only
 * the load holding the newest one may store its answer. A failure is turned into text by textOf()
 * and then into a readable sentence by humanizeError(). Listeners redraw on changed() and read the
 * state back.
 */
#include "features/workspace/presentation/widgets/admin/AdminDirectory.h"

#include "core/Clock.h"
#include "core/async/WithinLimit.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "services/backend/BackendError.h"

#include <QPointer>

#include <algorithm>

namespace {

// The failure's text form: a backend error with its code, so that a refusal by rights (42501) can be told.
QString textOf(std::exception_ptr error)
{
    // An exception_ptr can't be inspected directly; rethrowing it lets the handlers sort it by
    // type. The typed handler stands first because handlers are tried in order.
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        // Code 42501 with the message "no access" gives "42501: no access", and humanizeError()
        // finds the code in that text.
        return e.code().isEmpty() ? e.message() : e.code() + QStringLiteral(": ") + e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return admin_texts::badAnswer();
    }
}

QString userIdOf(const json::Json &row)
{
    return json::textAt(row, "user_id");
}

} // namespace

const QList<AdminDirectory::Filter> &AdminDirectory::filters()
{
    // Built once, on the first call. The keys go to the server as p_filter, the labels are only
    // for display, and "all" must stay a key here because the constructor starts with it.
    static const QList<Filter> chips = {
        {QStringLiteral("all"), admin_texts::all()},
        {QStringLiteral("paid"), admin_texts::paid()},
        {QStringLiteral("failed_pay"), admin_texts::failedPay()},
        {QStringLiteral("refunded"), admin_texts::refunded()},
        {QStringLiteral("pending_delete"), admin_texts::pendingDelete()},
    };
    return chips;
}

// Loads nothing yet; the first request waits for open().
AdminDirectory::AdminDirectory(Fetch fetch, QObject *parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_filter(QStringLiteral("all"))
{
}

AdminDirectory::~AdminDirectory() = default;

void AdminDirectory::open()
{
    m_tasks.start(load());
}

void AdminDirectory::setSearchText(const QString &text)
{
    // An unchanged text neither restarts the wait nor signals.
    if (text == m_search)
        return;
    m_search = text;
    m_debounce = Clock::instance().startTimer(kDebounce, false, this, [this]() {
        m_debounce.reset();
        m_tasks.start(load());
    });
    // Signals at once for the new text, while the rows still belong to the earlier query until the
    // delayed load ends.
    emit changed();
}

void AdminDirectory::submitSearch()
{
    m_tasks.start(load());
}

void AdminDirectory::clearSearch()
{
    m_search.clear();
    // Needs no signal of its own: a QCoro task runs at the call up to its first suspension, so
    // load() has already emitted changed().
    m_tasks.start(load());
}

void AdminDirectory::chooseFilter(const QString &key)
{
    if (key == m_filter)
        return;
    m_filter = key;
    emit changed();
    m_tasks.start(load());
}

void AdminDirectory::reload()
{
    m_tasks.start(load());
}

void AdminDirectory::select(const QString &userId)
{
    // An id that no loaded row carries clears the selection instead of being kept.
    const bool known = std::any_of(m_rows.begin(), m_rows.end(),
                                   [&userId](const json::Json &row) { return userIdOf(row) == userId; });
    m_selectedId = known ? std::optional<QString>(userId) : std::nullopt;
    emit changed();
}

// Looks the row up by id on each call and returns a copy, which stays valid when a later load
// replaces the rows.
std::optional<json::Json> AdminDirectory::selectedRow() const
{
    if (!m_selectedId)
        return std::nullopt;
    for (const json::Json &row : m_rows) {
        if (userIdOf(row) == *m_selectedId)
            return row;
    }
    return std::nullopt;
}

QString AdminDirectory::humanizeError(const QString &text)
{
    // Matches 42501 anywhere in the text and "forbidden" in any letter case; a text that fits no
    // rule is returned unchanged.
    if (text.contains(QLatin1String("42501")) || text.toLower().contains(QLatin1String("forbidden")))
        return admin_texts::denied();
    if (text.contains(QLatin1String("TimeoutException")))
        return admin_texts::slow();
    return text;
}

json::Json AdminDirectory::requestParams() const
{
    json::Json params = json::Json::object();
    // Trims only what is sent, so the typed text stays as it is: " kim " is sent as "kim", and
    // three spaces are sent as null.
    const QString search = m_search.trimmed();
    if (search.isEmpty())
        params["p_search"] = nullptr;
    else
        params["p_search"] = search.toStdString();
    params["p_filter"] = m_filter.toStdString();
    params["p_limit"] = kLimit;
    params["p_offset"] = 0;
    return params;
}

QCoro::Task<> AdminDirectory::load()
{
    // The object may be destroyed while the coroutine waits, so this pointer is checked before any
    // member is touched again.
    QPointer self = this;
    const async::LatestWins::Ticket ticket = m_latest.take();
    m_loading = true;
    m_error.reset();
    emit changed();

    // The parameters and the function are copied into the coroutine, so neither depends on the
    // object during the wait.
    const json::Json params = requestParams();
    const Fetch fetch = m_fetch;
    std::optional<json::Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await async::withinLimit(fetch(params), kTimeLimit);
    } catch (...) {
        // Only stored here, so that a failure passes the same closed-or-outdated check as an
        // answer.
        failure = std::current_exception();
    }
    // The pointer is tested first because m_latest belongs to the object. An outdated load leaves
    // m_loading alone, since the newer load still needs it.
    if (!self || !m_latest.isCurrent(ticket))
        co_return;   // closed, or a newer load owns the screen

    std::optional<QString> error;
    QList<json::Json> rows;
    if (failure) {
        error = humanizeError(textOf(failure));
    } else if (!answer) {
        error = admin_texts::slow();   // the 12-second limit
    } else if (!answer->is_array()) {
        error = admin_texts::badAnswer();
    } else {
        for (const json::Json &element : *answer) {
            if (!element.is_object()) {
                // One element that isn't an object rejects the whole answer; the rows gathered so
                // far are dropped with it.
                error = admin_texts::badAnswer();
                break;
            }
            // Rows beyond kLimit are left out, but their form is still checked.
            if (rows.size() < kLimit)
                rows.append(element);
        }
    }
    m_loading = false;
    if (error) {
        m_error = error;   // the earlier rows and selection stay for the next load
        emit changed();
        co_return;
    }
    // The selection survives only if the same user is among the new rows.
    std::optional<QString> kept;
    if (m_selectedId) {
        for (const json::Json &row : rows) {
            if (userIdOf(row) == *m_selectedId) {
                kept = m_selectedId;
                break;
            }
        }
    }
    // Rows and selection change together before the signal, so a listener never sees a selected id
    // without its row.
    m_rows = rows;
    m_selectedId = kept;
    emit changed();
}
