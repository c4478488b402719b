#pragma once

#include "model/DevJson.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace devbackend {

// The REST service's query language for table reads: select=a,b (aliases "label:column"), column filters
// (eq, neq, gt, gte, lt, lte, like, ilike, is, in, each with an optional "not."), order=col.desc.nullslast,
// limit and offset. Parsing errors come out in the REST service's words and codes.
class RestQuery
{
public:
    struct Error
    {
        int status = 400;
        QString code;
        QString message;
        Json details;
        Json hint;
    };

    /// Parses the query of a read of `table`, whose `columns` map names to types; the error when it does not parse.
    static std::optional<Error> parse(const QList<QPair<QString, QString>> &items, const QString &table,
                                      const Json &columns, RestQuery *query);

    /// Filters, orders, pages and projects the rows.
    [[nodiscard]] Json apply(const Json &rows) const;

private:
    struct Filter
    {
        QString column;
        QString op;
        bool negate = false;
        QString value;
        QStringList list;
    };
    struct Order
    {
        QString column;
        bool descending = false;
        bool nullsFirst = false;
    };
    struct Column
    {
        QString name;
        QString label;
    };

    [[nodiscard]] bool matches(const Json &row, const Filter &filter) const;
    [[nodiscard]] QString typeOf(const QString &column) const;

    Json m_columns;
    QList<Column> m_select; // empty: every column
    QList<Filter> m_filters;
    QList<Order> m_order;
    qint64 m_limit = -1;
    qint64 m_offset = 0;
};

} // namespace devbackend
