/*
 * Parses the order parameter into a list of terms and compares two rows by them. Each term is
 * checked against the table's columns while it is read, and the caller's object is set only if all
 * of them pass. The comparison goes through the terms in turn until one decides. Rows equal on
 * every term come out as "not before" in both directions, which sorting algorithms require.
 */
#include "services/RestOrder.h"

namespace devbackend {

namespace {

// Two numbers compare by value, so 9 comes before 10; any other pair, including a number with a
// string, compares as text.
int compareJson(const Json &a, const Json &b)
{
    if (a.is_number() && b.is_number())
        return a.get<double>() < b.get<double>() ? -1 : (a.get<double>() > b.get<double>() ? 1 : 0);
    const QString ta = textOf(a), tb = textOf(b);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

} // namespace

std::optional<RestError> RestOrder::read(const QString &value, const QString &table, const Json &columns,
                                         RestOrder *out)
{
    RestOrder order;
    for (const QString &part : value.split(QLatin1Char(','))) {
        const QStringList bits = part.trimmed().split(QLatin1Char('.'));
        Term term{bits.value(0), false, false};
        bool nullsGiven = false;
        for (int i = 1; i < bits.size(); ++i) {
            if (bits[i] == QLatin1String("asc")) {
                term.descending = false;
            } else if (bits[i] == QLatin1String("desc")) {
                term.descending = true;
            } else if (bits[i] == QLatin1String("nullsfirst")) {
                term.nullsFirst = nullsGiven = true;
            } else if (bits[i] == QLatin1String("nullslast")) {
                term.nullsFirst = false;
                nullsGiven = true;
            } else {
                return RestError::parse(QStringLiteral("order"), part,
                                        QStringLiteral("unexpected \"%1\" expecting \"asc\", \"desc\", "
                                                       "\"nullsfirst\" or \"nullslast\"").arg(bits[i].left(1)));
            }
        }
        // So "age.desc" puts nulls first and plain "age" puts them last, unless the term says
        // otherwise. This waits until all modifiers are read, since the direction may still
        // change.
        if (!nullsGiven)
            term.nullsFirst = term.descending; // the database's default: nulls count as largest
        if (term.column.isEmpty())
            return RestError::parse(QStringLiteral("order"), part,
                                    QStringLiteral("unexpected end of input expecting field name"));
        if (!columns.is_object() || !columns.contains(toStd(term.column)))
            return RestError::unknownColumn(table, term.column);
        order.m_terms.append(term);
    }
    *out = order;
    return std::nullopt;
}

bool RestOrder::before(const Json &a, const Json &b) const
{
    for (const Term &t : m_terms) {
        const Json va = a.value(toStd(t.column), Json()), vb = b.value(toStd(t.column), Json());
        // The place of nulls is absolute and is not reversed by a descending order, so this
        // returns before the direction is applied.
        if (va.is_null() != vb.is_null())
            return va.is_null() ? t.nullsFirst : !t.nullsFirst;
        // Two nulls tie, and the next term decides.
        if (va.is_null())
            continue;
        const int c = compareJson(va, vb);
        if (c != 0)
            return t.descending ? c > 0 : c < 0;
    }
    return false;
}

} // namespace devbackend
