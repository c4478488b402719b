#pragma once

#include "core/JsonReaders.h"
#include "core/async/LatestWins.h"
#include "core/async/TaskSet.h"

#include <nlohmann/json.hpp>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;

// What the administrators' directory shows: the search text, the chosen filter, the users of one answer of
// `admin_list_users`, the selected user, the loading flag and the last error. No widgets; the panel draws it.
//
// Loads may overlap (typing, Enter, a chip, the refresh control each start one without waiting): only the answer
// of the newest load is applied, and loading stays on until that one has answered, so the rows, the selection and
// the flag always come from one answer. An older answer (or failure) arriving late is dropped, whatever it holds.
class AdminDirectory : public QObject
{
    Q_OBJECT
public:
    /// Calls `admin_list_users` with the named parameters and gives its JSON answer; throws on failure.
    using Fetch = std::function<QCoro::Task<json::Json>(json::Json params)>;

    static constexpr int kLimit = 200;
    static constexpr std::chrono::milliseconds kDebounce{350};
    static constexpr std::chrono::milliseconds kTimeLimit{12'000};

    struct Filter
    {
        QString key;
        QString label;
    };
    /// The chips, in their order: all, paid, failed_pay, refunded, pending_delete.
    [[nodiscard]] static const QList<Filter> &filters();
    /// The shared backend client's procedure call, limited like the load.
    [[nodiscard]] static Fetch backendFetch();

    explicit AdminDirectory(Fetch fetch, QObject *parent = nullptr);
    ~AdminDirectory() override;

    /// The first load, when the section opens.
    void open();
    /// The user changed the search text: a load 350 ms after the last change.
    void setSearchText(const QString &text);
    /// Enter in the search box: a load now (a pending delayed one still runs).
    void submitSearch();
    /// The clear icon: the text emptied and a load now.
    void clearSearch();
    /// A chip: the same filter again does nothing; another one loads with the search text kept.
    void chooseFilter(const QString &key);
    /// The refresh control and the error card's retry.
    void reload();
    /// A tap on the row at index; an index outside the rows selects nothing.
    void select(int index);

    [[nodiscard]] const QString &searchText() const { return m_search; }
    [[nodiscard]] const QString &filter() const { return m_filter; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] const std::optional<QString> &errorText() const { return m_error; }
    [[nodiscard]] const QList<json::Json> &rows() const { return m_rows; }
    /// Always one of rows(), or nothing.
    [[nodiscard]] std::optional<int> selectedIndex() const { return m_selected; }
    [[nodiscard]] std::optional<json::Json> selectedRow() const;

    /// The request a load sends now.
    [[nodiscard]] json::Json requestParams() const;
    /// The sentence for a failure's text form when it names denied rights or the time limit; else nothing.
    [[nodiscard]] static std::optional<QString> humanizeError(const QString &text);
    /// The sentence for a caught failure: the backend client's time-out reads as the time limit does, and a
    /// failure humanizeError does not name reads as the user-message sentence (never the failure's own text).
    [[nodiscard]] static QString describeFailure(std::exception_ptr error);

signals:
    /// The rows were replaced by a newer answer (the selection may have moved with them).
    void rowsChanged();
    void selectionChanged();
    /// Loading, the error, the search text or the filter changed.
    void statusChanged();

private:
    void startLoad();
    QCoro::Task<> load();

    Fetch m_fetch;
    QString m_search;
    QString m_filter;
    bool m_loading = false;
    std::optional<QString> m_error;
    QList<json::Json> m_rows;
    std::optional<int> m_selected;
    std::unique_ptr<ClockTimer> m_debounce;
    async::LatestWins m_latest;
    async::TaskSet m_tasks;
};
