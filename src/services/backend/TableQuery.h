#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <chrono>
#include <optional>

// A read of one table through the backend's REST endpoint, in the query syntax PostgREST defines and encoded the
// way the service's own clients send it:
//   TableQuery(QStringLiteral("recordings")).select(QStringLiteral("id,title")).eq(QStringLiteral("user_id"), id)
//       .in(QStringLiteral("status"), {QStringLiteral("ready"), QStringLiteral("failed")})
//       .order(QStringLiteral("created_at"), TableQuery::Descending, TableQuery::Nulls::Last).range(0, 19)
//       .exactCount()
// A value is a QVariant: null (sent as null), a boolean, a number or text.
class TableQuery
{
public:
    enum Direction { Ascending, Descending };
    /// Where null values go; Default leaves it to the database (last ascending, first descending).
    enum class Nulls { Default, First, Last };
    enum class Operator { Eq, Neq, Gt, Gte, Lt, Lte, In, Is };
    /// The three values `is` tests for.
    enum class IsValue { Null, True, False };

    explicit TableQuery(QString table) : m_table(std::move(table)) {}

    TableQuery &select(QString columns) { m_columns = std::move(columns); return *this; }
    TableQuery &eq(QString column, QVariant value) { return filter(std::move(column), Operator::Eq, std::move(value)); }
    TableQuery &neq(QString column, QVariant value) { return filter(std::move(column), Operator::Neq, std::move(value)); }
    TableQuery &gt(QString column, QVariant value) { return filter(std::move(column), Operator::Gt, std::move(value)); }
    TableQuery &gte(QString column, QVariant value) { return filter(std::move(column), Operator::Gte, std::move(value)); }
    TableQuery &lt(QString column, QVariant value) { return filter(std::move(column), Operator::Lt, std::move(value)); }
    TableQuery &lte(QString column, QVariant value) { return filter(std::move(column), Operator::Lte, std::move(value)); }
    /// Rows whose column holds one of the values; a value with a comma, a parenthesis, a quote, a backslash or
    /// white space at either end is quoted, so it stays one item.
    TableQuery &in(QString column, QVariantList values);
    TableQuery &is(QString column, IsValue value);
    /// Orders are applied in the order they are added.
    TableQuery &order(QString column, Direction direction = Ascending, Nulls nulls = Nulls::Default)
    {
        m_orders.append({std::move(column), direction, nulls});
        return *this;
    }
    TableQuery &limit(qint64 rows) { m_limit = rows; return *this; }
    /// Rows from..to (both counted from 0, both included) of the ordered result.
    TableQuery &range(qint64 from, qint64 to)
    {
        m_offset = from;
        m_limit = to - from + 1;
        return *this;
    }
    /// Asks for the number of all matching rows (Prefer: count=exact), read from the answer's Content-Range.
    TableQuery &exactCount() { m_exactCount = true; return *this; }
    TableQuery &timeout(std::chrono::milliseconds limit) { m_timeout = limit; return *this; }

    [[nodiscard]] const QString &table() const { return m_table; }
    [[nodiscard]] std::optional<std::chrono::milliseconds> timeoutLimit() const { return m_timeout; }
    [[nodiscard]] bool wantsExactCount() const { return m_exactCount; }
    /// The most rows the read asks for (limit or range); nothing when it asks for all.
    [[nodiscard]] std::optional<qint64> rowLimit() const { return m_limit; }
    /// The form-encoded query string, parameters in the order select, filters, order, offset, limit.
    [[nodiscard]] QString queryString() const;
    /// The count in a Content-Range header ("0-24/3573", "*/0"); absent when the service did not count ("0-24/*")
    /// or the header is not of that form.
    [[nodiscard]] static std::optional<qint64> countFromContentRange(const QByteArray &contentRange);

    /// The operator's name in the query syntax ("eq", "in", ...).
    [[nodiscard]] static QString operatorName(Operator op);

private:
    struct Filter
    {
        QString column;
        Operator op;
        QString value; // the text after "op." as it goes on the wire, before form encoding
    };
    struct Order
    {
        QString column;
        Direction direction;
        Nulls nulls;
    };

    TableQuery &filter(QString column, Operator op, QVariant value);

    QString m_table;
    QString m_columns = QStringLiteral("*");
    QList<Filter> m_filters;
    QList<Order> m_orders;
    std::optional<qint64> m_limit;
    std::optional<qint64> m_offset;
    bool m_exactCount = false;
    std::optional<std::chrono::milliseconds> m_timeout;
};
