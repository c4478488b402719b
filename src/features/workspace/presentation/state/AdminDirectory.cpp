#include "features/workspace/presentation/state/AdminDirectory.h"

#include "core/Clock.h"
#include "core/DisplayText.h"
#include "core/Utf8.h"
#include "core/async/WithinLimit.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "services/DesktopAuthService.h"
#include "services/UserMessage.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"

#include <QPointer>

namespace {

constexpr char kProcedure[] = "admin_list_users";
// What the limit's failure looks like in a failure's text form, so the wording table reads it as the time limit.
constexpr char kTimeoutText[] = "TimeoutException";

// The failure as the backend client renders it: a database refusal keeps its code (42501) beside the message.
QString textForm(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        return e.code().isEmpty() ? e.message() : e.code() + QStringLiteral(": ") + e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Something without words of its own: the directory's general sentence stands for it.
    }
    return admin_texts::failed();
}

// An answer that is a list of maps, at most kLimit of them; nothing when it is anything else.
std::optional<QList<json::Json>> rowsOf(const json::Json &answer)
{
    if (!answer.is_array())
        return std::nullopt;
    QList<json::Json> rows;
    for (const json::Json &element : answer) {
        if (!element.is_object())
            return std::nullopt;
        if (rows.size() < AdminDirectory::kLimit) {
            rows.append(element);
            // The one name of a row that comes from the user; the rest is the service's own.
            json::Json &row = rows.last();
            if (const auto name = row.find("display_name"); name != row.end() && name->is_string())
                *name = json::str(DisplayText::oneLine(json::qstr(name->get<std::string>())));
        }
    }
    return rows;
}

QString userIdOf(const json::Json &row)
{
    return json::textAt(row, "user_id");
}

} // namespace

const QList<AdminDirectory::Filter> &AdminDirectory::filters()
{
    static const QList<Filter> chips = {
        {QStringLiteral("all"), admin_texts::all()},
        {QStringLiteral("paid"), admin_texts::paid()},
        {QStringLiteral("failed_pay"), admin_texts::failedPay()},
        {QStringLiteral("refunded"), admin_texts::refunded()},
        {QStringLiteral("pending_delete"), admin_texts::pendingDelete()},
    };
    return chips;
}

AdminDirectory::Fetch AdminDirectory::backendFetch()
{
    return [](json::Json params) -> QCoro::Task<json::Json> {
        // The client's own limit ends the request as the directory's does, so no connection outlives the load.
        return DesktopAuthService::client().rpc(u(kProcedure), std::move(params), kTimeLimit);
    };
}

AdminDirectory::AdminDirectory(Fetch fetch, QObject *parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_filter(filters().first().key)
{ }

AdminDirectory::~AdminDirectory() = default;

void AdminDirectory::open()
{
    startLoad();
}

void AdminDirectory::setSearchText(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    // The timer is replaced, never destroyed from inside its own callback.
    m_debounce = Clock::instance().startTimer(kDebounce, false, this, [this]() { startLoad(); });
    emit statusChanged();
}

void AdminDirectory::submitSearch()
{
    startLoad();
}

void AdminDirectory::clearSearch()
{
    const bool changed = !m_search.isEmpty();
    m_search.clear();
    if (changed)
        emit statusChanged();
    startLoad();
}

void AdminDirectory::chooseFilter(const QString &key)
{
    if (key == m_filter)
        return;
    m_filter = key;
    emit statusChanged();
    startLoad();
}

void AdminDirectory::reload()
{
    startLoad();
}

void AdminDirectory::select(int index)
{
    const std::optional<int> chosen = index >= 0 && index < m_rows.size() ? std::optional<int>(index) : std::nullopt;
    if (chosen == m_selected)
        return;
    m_selected = chosen;
    emit selectionChanged();
}

std::optional<json::Json> AdminDirectory::selectedRow() const
{
    if (!m_selected)
        return std::nullopt;
    return m_rows.at(*m_selected);
}

json::Json AdminDirectory::requestParams() const
{
    json::Json params = json::Json::object();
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

std::optional<QString> AdminDirectory::humanizeError(const QString &text)
{
    if (text.contains(QLatin1String("42501")) || text.toLower().contains(QLatin1String("forbidden")))
        return admin_texts::denied();
    if (text.contains(QLatin1String(kTimeoutText)))
        return admin_texts::slow();
    return std::nullopt;
}

QString AdminDirectory::describeFailure(std::exception_ptr error)
{
    if (UserMessage::classify(error).cause == UserMessage::Cause::TimedOut)
        return admin_texts::slow();
    if (const std::optional<QString> known = humanizeError(textForm(error)))
        return *known;
    // The failure's own text is the client's English (or the database's) and not for the user.
    ErrorWording wording = ErrorWording::always(admin_texts::failed());
    wording.unreachable = admin_texts::unreachable();
    return UserMessage::sentence(error, wording).value_or(admin_texts::failed());
}

void AdminDirectory::startLoad()
{
    m_tasks.start(load());
}

QCoro::Task<> AdminDirectory::load()
{
    QPointer self = this;
    const async::LatestWins::Ticket ticket = m_latest.take();
    const bool wasLoading = m_loading;
    const bool hadError = m_error.has_value();
    m_loading = true;
    m_error.reset();
    if (!wasLoading || hadError)
        emit statusChanged();

    const json::Json params = requestParams();
    const Fetch fetch = m_fetch;
    std::optional<json::Json> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<json::Json> call = fetch(params);
        QCoro::Task<std::optional<json::Json>> limited = async::withinLimit(std::move(call), kTimeLimit);
        answer = co_await std::move(limited);
    } catch (...) {
        failure = std::current_exception(); // worded below, once it is known to be the newest load's
    }
    if (!self || !m_latest.isCurrent(ticket))
        co_return; // closed, or a newer load owns the screen

    std::optional<QList<json::Json>> rows;
    if (failure)
        m_error = describeFailure(failure);
    else if (!answer)
        m_error = admin_texts::slow(); // the 12-second limit
    else if (!(rows = rowsOf(*answer)))
        m_error = admin_texts::badAnswer();
    m_loading = false;
    if (m_error) {
        // The earlier rows and selection stay, to show again under the next load.
        emit statusChanged();
        co_return;
    }
    std::optional<int> kept;
    if (m_selected) {
        const QString selectedId = userIdOf(m_rows.at(*m_selected));
        for (int i = 0; i < rows->size(); ++i) {
            if (userIdOf(rows->at(i)) == selectedId) {
                kept = i;
                break;
            }
        }
    }
    // A kept selection is a fresh row too: the detail pane shows the new answer's record.
    const bool selectionMoved = m_selected.has_value();
    m_rows = std::move(*rows);
    m_selected = kept;
    emit rowsChanged();
    if (selectionMoved)
        emit selectionChanged();
    emit statusChanged();
}
