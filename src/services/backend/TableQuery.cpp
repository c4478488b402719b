#include "services/backend/TableQuery.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// Everything but unreserved characters is escaped, so a filter value holding '&', '=', '+' or '#' cannot
// change the query; PostgREST decodes it before it applies the operator.
QString encoded(const QString &text, const QByteArray &keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

// White space outside double quotes is dropped from a column list ("a, b" reads as "a,b"), as the service's own
// clients do before they send it.
QString compactColumns(const QString &columns)
{
    QString out;
    bool quoted = false;
    for (const QChar c : columns) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c.isSpace())
            continue;
        out += c;
    }
    return out;
}

} // namespace

TableQuery &TableQuery::in(QString column, const QStringList &values)
{
    // As the service's own clients write it: a value holding a comma or a parenthesis is double-quoted.
    static const QRegularExpression reserved(QStringLiteral("[,()]"));
    QStringList items;
    for (const QString &v : values)
        items << (v.contains(reserved) ? QLatin1Char('"') + v + QLatin1Char('"') : v);
    m_inFilters.append({std::move(column), QStringLiteral("(") + items.join(QLatin1Char(',')) + QLatin1Char(')')});
    return *this;
}

QString TableQuery::queryString() const
{
    QStringList items;
    // The column list keeps its own syntax readable: commas, embedded resources "owner(name)", casts "::text".
    items << QStringLiteral("select=") + encoded(compactColumns(m_columns), ",*():");
    for (const auto &[column, value] : m_filters)
        items << encoded(column) + QStringLiteral("=eq.") + encoded(value);
    for (const auto &[column, list] : m_inFilters)
        items << encoded(column) + QStringLiteral("=in.") + encoded(list);
    if (!m_orders.isEmpty()) {
        QStringList parts;
        for (const auto &[column, direction] : m_orders)
            parts << encoded(column) + (direction.first == Descending ? QStringLiteral(".desc") : QStringLiteral(".asc"))
                     + (direction.second ? QStringLiteral(".nullslast") : QString());
        items << QStringLiteral("order=") + parts.join(QLatin1Char(','));
    }
    if (m_limit)
        items << QStringLiteral("limit=") + QString::number(*m_limit);
    return items.join(QLatin1Char('&'));
}
