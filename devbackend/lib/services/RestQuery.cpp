/*
 * Turns the query parameters of a table read into a selection, an order, a range and filters, then
 * applies them in two steps. The first step filters and sorts whole rows; the second cuts the page
 * out of that result and projects its rows. Projecting last lets filters and order use columns
 * that are not selected, and the separate steps let the caller count all matches.
 */
#include "services/RestQuery.h"

#include <algorithm>
#include <vector>

namespace devbackend {

std::optional<RestQuery::Error> RestQuery::parse(const QList<QPair<QString, QString>> &items, const QString &table,
                                                 const Json &columns, RestQuery *query)
{
    RestQuery q;
    for (const auto &[key, value] : items) {
        std::optional<Error> error;
        if (key == QLatin1String("select")) {
            error = RestSelect::read(value, table, columns, &q.m_select);
        } else if (key == QLatin1String("order")) {
            error = RestOrder::read(value, table, columns, &q.m_order);
        } else if (key == QLatin1String("limit") || key == QLatin1String("offset")) {
            bool ok = false;
            const qint64 number = value.toLongLong(&ok);
            if (!ok || number < 0)
                return RestError::parse(key + QStringLiteral(" parameter"), value,
                                        QStringLiteral("unexpected \"%1\" expecting digit").arg(value.left(1)));
            (key == QLatin1String("limit") ? q.m_limit : q.m_offset) = number;
        } else if (key == QLatin1String("columns") || key == QLatin1String("on_conflict")) {
            continue;
        } else {
            // Any other key is taken as a column name. A column may appear several times, and all
            // its filters then apply together, as in age=gte.18 with age=lt.65.
            RestFilter filter;
            error = RestFilter::read(key, value, table, columns, &filter);
            if (!error)
                q.m_filters.append(filter);
        }
        if (error)
            return error;
    }
    *query = q;
    return std::nullopt;
}

Json RestQuery::matching(const Json &rows) const
{
    std::vector<Json> kept;
    // A row must pass every filter; with no filters, all rows are kept.
    for (const Json &row : rows)
        if (std::all_of(m_filters.begin(), m_filters.end(), [&](const RestFilter &f) { return f.matches(row); }))
            kept.push_back(row);
    // The stable sort leaves tied rows in their stored order, so successive pages over unchanged
    // rows neither repeat nor skip any.
    if (!m_order.isEmpty())
        std::stable_sort(kept.begin(), kept.end(), [&](const Json &a, const Json &b) { return m_order.before(a, b); });
    Json result = Json::array();
    for (Json &row : kept)
        result.push_back(std::move(row));
    return result;
}

Json RestQuery::page(const Json &matched) const
{
    Json result = Json::array();
    qint64 index = 0;
    for (const Json &row : matched) {
        // With offset 2 and limit 3, rows 0 and 1 are skipped, rows 2 to 4 are taken and the loop
        // stops at row 5. A negative limit means no limit, while 0 gives an empty page.
        if (index++ < m_offset)
            continue;
        if (m_limit >= 0 && qint64(result.size()) >= m_limit)
            break;
        result.push_back(m_select.project(row));
    }
    return result;
}

} // namespace devbackend
