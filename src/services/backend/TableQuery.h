#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// A read of one table through the backend's REST endpoint: a column list, equality filters, ordering and a
// limit, in the query syntax PostgREST defines (`select=a,b`, `col=eq.value`, `order=col.desc`, `limit=n`).
//   TableQuery(QStringLiteral("recordings")).select(QStringLiteral("id,title")).eq(QStringLiteral("user_id"), id)
//       .order(QStringLiteral("created_at"), TableQuery::Descending).limit(20)
class TableQuery
{
public:
    enum Direction { Ascending, Descending };

    explicit TableQuery(QString table) : m_table(std::move(table)) {}

    TableQuery &select(QString columns) { m_columns = std::move(columns); return *this; }
    TableQuery &eq(QString column, QString value) { m_filters.append({std::move(column), std::move(value)}); return *this; }
    /// col=in.(a,b): each value double-quoted, so commas and parentheses inside a value stay part of it.
    TableQuery &in(QString column, const QStringList &values);
    /// Orders are applied in the order they are added.
    TableQuery &order(QString column, Direction direction = Ascending, bool nullsLast = false)
    {
        m_orders.append({std::move(column), {direction, nullsLast}});
        return *this;
    }
    TableQuery &limit(int rows) { m_limit = rows; return *this; }
    TableQuery &timeout(std::chrono::milliseconds limit) { m_timeout = limit; return *this; }

    [[nodiscard]] const QString &table() const { return m_table; }
    [[nodiscard]] std::optional<std::chrono::milliseconds> timeoutLimit() const { return m_timeout; }
    /// The percent-encoded query string, parameters in the order select, filters, order, limit.
    [[nodiscard]] QString queryString() const;

private:
    QString m_table;
    QString m_columns = QStringLiteral("*");
    QList<QPair<QString, QString>> m_filters;
    QList<QPair<QString, QString>> m_inFilters;
    QList<QPair<QString, QPair<Direction, bool>>> m_orders;
    std::optional<int> m_limit;
    std::optional<std::chrono::milliseconds> m_timeout;
};
