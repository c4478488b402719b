#pragma once

#include "services/RestError.h"
#include "services/RestFilter.h"
#include "services/RestOrder.h"
#include "services/RestSelect.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace devbackend {

// The REST service's query language for table reads: select (RestSelect), column filters (RestFilter), order
// (RestOrder), limit and offset. Errors come out in the REST service's words and codes, a column the table does
// not have included.
class RestQuery
{
public:
    using Error = RestError;

    /// Parses the query of a read of `table`, whose `columns` map names to declarations.
    static std::optional<Error> parse(const QList<QPair<QString, QString>> &items, const QString &table,
                                      const Json &columns, RestQuery *query);

    /// The rows the filters keep, ordered, before paging (what an exact count counts).
    [[nodiscard]] Json matching(const Json &rows) const;
    /// Pages and projects rows that `matching` gave.
    [[nodiscard]] Json page(const Json &matched) const;
    /// Filters, orders, pages and projects the rows.
    [[nodiscard]] Json apply(const Json &rows) const { return page(matching(rows)); }
    /// The offset the answer starts at (for its Content-Range).
    [[nodiscard]] qint64 offset() const { return m_offset; }

private:
    RestSelect m_select;
    QList<RestFilter> m_filters;
    RestOrder m_order;
    qint64 m_limit = -1;
    qint64 m_offset = 0;
};

} // namespace devbackend
