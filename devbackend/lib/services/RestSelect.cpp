/*
 * Parses a select parameter into pairs of column name and output label, then uses those pairs to
 * reshape rows. The static read checks each part against the table's columns and fills a
 * RestSelect, and project applies it to one row at a time.
 */
#include "services/RestSelect.h"

namespace devbackend {

std::optional<RestError> RestSelect::read(const QString &value, const QString &table, const Json &columns,
                                          RestSelect *out)
{
    // Filled locally and copied to out at the end, so a refused parameter leaves the caller's
    // object as it was.
    RestSelect select;
    for (QString part : value.split(QLatin1Char(','))) {
        part = part.trimmed();
        // An empty value ends here too, because split gives one empty part for it, just as "a,,b"
        // does.
        if (part.isEmpty())
            return RestError::parse(QStringLiteral("select parameter"), value,
                                    QStringLiteral("unexpected \",\" expecting field name"));
        if (part.contains(QLatin1Char('(')))
            return RestError{400, QStringLiteral("PGRST200"),
                             QStringLiteral("Could not find a relationship between '%1' and '%2' in the schema cache")
                                 .arg(table, part.section(QLatin1Char('('), 0, 0)),
                             nullptr, nullptr};
        if (part == QLatin1String("*")) {
            select.m_columns.append({QStringLiteral("*"), QStringLiteral("*")});
            continue;
        }
        const bool cast = part.contains(QStringLiteral("::"));
        const bool aliased = part.contains(QLatin1Char(':')) && !cast;
        QString name = aliased ? part.section(QLatin1Char(':'), 1) : part;
        // "id::text" is looked up as id and labelled id; the cast itself is dropped, so project
        // returns the value with the type the row holds.
        name = name.section(QStringLiteral("::"), 0, 0).trimmed();
        const QString label = aliased ? part.section(QLatin1Char(':'), 0, 0).trimmed() : name;
        if (!columns.is_object() || !columns.contains(toStd(name)))
            return RestError::unknownColumn(table, name);
        select.m_columns.append({name, label});
    }
    *out = select;
    return std::nullopt;
}

Json RestSelect::project(const Json &row) const
{
    if (m_columns.isEmpty() || (m_columns.size() == 1 && m_columns.front().name == QLatin1String("*")))
        return row;
    Json projected = Json::object();
    for (const Column &c : m_columns) {
        if (c.name == QLatin1String("*")) {
            for (const auto &[k, v] : row.items())
                projected[k] = v;
        } else {
            // A column the row lacks comes out as null rather than missing, and a label used twice
            // keeps the later value.
            projected[toStd(c.label)] = row.value(toStd(c.name), Json());
        }
    }
    return projected;
}

} // namespace devbackend
