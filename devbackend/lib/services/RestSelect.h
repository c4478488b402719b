#pragma once

#include "services/RestError.h"

#include <QList>
#include <QString>

#include <optional>

namespace devbackend {

// The select parameter of a table read: "*", columns, aliases "label:column", casts "column::text". Embedded
// resources ("owner(name)") are refused as for a table without relationships.
class RestSelect
{
public:
    /// Reads the parameter for `table`, whose `columns` map names to declarations.
    static std::optional<RestError> read(const QString &value, const QString &table, const Json &columns,
                                         RestSelect *out);

    /// The row with the selected columns under their labels (every column for "*" or no select).
    [[nodiscard]] Json project(const Json &row) const;

private:
    struct Column
    {
        QString name;
        QString label;
    };
    QList<Column> m_columns; // empty: every column
};

} // namespace devbackend
