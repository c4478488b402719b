#pragma once

#include "services/RestError.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace devbackend {

// One column filter of a table read: "col=op.value", "col=not.op.value", with the operators below. An "in"
// list is "(a,b,"c,d")": an item in double quotes may hold commas and parentheses, and inside quotes a
// backslash makes the next character literal ("\"" a quote, "\\" a backslash).
class RestFilter
{
public:
    enum class Operator { Eq, Neq, Gt, Gte, Lt, Lte, Like, Ilike, Is, In };

    /// Reads the filter on `column` whose parameter value is `value`.
    static std::optional<RestError> read(const QString &column, const QString &value, const QString &table,
                                         const Json &columns, RestFilter *out);

    [[nodiscard]] bool matches(const Json &row) const;

private:
    QString m_column;
    QString m_type;       // the column's declared type, which decides how values compare
    Operator m_op = Operator::Eq;
    bool m_negate = false;
    QString m_value;
    QStringList m_list;
};

} // namespace devbackend
