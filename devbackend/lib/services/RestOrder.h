#pragma once

#include "services/RestError.h"

#include <QList>
#include <QString>

#include <optional>

namespace devbackend {

// The order parameter of a table read: "col", "col.desc", "col.asc.nullsfirst", several joined by commas, the
// first deciding first.
class RestOrder
{
public:
    static std::optional<RestError> read(const QString &value, const QString &table, const Json &columns,
                                         RestOrder *out);

    /// Whether row a comes before row b.
    [[nodiscard]] bool before(const Json &a, const Json &b) const;
    [[nodiscard]] bool isEmpty() const { return m_terms.isEmpty(); }

private:
    struct Term
    {
        QString column;
        bool descending = false;
        bool nullsFirst = false;
    };
    QList<Term> m_terms;
};

} // namespace devbackend
