/*
 * Parses one column filter of a table read and tests rows against it. Reading splits the text into
 * an optional negation, an operator and an operand, checks the operand, and looks up the column's
 * type, handing the filter out only when everything has passed. Matching relies on that stored
 * type, since a row carries only values. Comparisons share one three-way function, while the like
 * operators go through a regular expression. A null value can satisfy only an "is" filter, negated
 * or not.
 */
#include "services/RestFilter.h"

#include "model/State.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace devbackend {

namespace {

struct OperatorName
{
    RestFilter::Operator op;
    const char *name;
};
// Names are compared whole, so "gt" does not catch "gte". An operator without an entry here cannot
// be requested.
constexpr std::array kOperators{
    OperatorName{RestFilter::Operator::Eq, "eq"},     OperatorName{RestFilter::Operator::Neq, "neq"},
    OperatorName{RestFilter::Operator::Gt, "gt"},     OperatorName{RestFilter::Operator::Gte, "gte"},
    OperatorName{RestFilter::Operator::Lt, "lt"},     OperatorName{RestFilter::Operator::Lte, "lte"},
    OperatorName{RestFilter::Operator::Like, "like"}, OperatorName{RestFilter::Operator::Ilike, "ilike"},
    OperatorName{RestFilter::Operator::Is, "is"},     OperatorName{RestFilter::Operator::In, "in"}};

std::optional<RestFilter::Operator> operatorNamed(const QString &name)
{
    for (const OperatorName &o : kOperators)
        if (name == QLatin1String(o.name))
            return o.op;
    return std::nullopt;
}

// The items of an "in" list, or absent when the text is not a list.
std::optional<QStringList> parseList(const QString &text)
{
    // The list (a,"b,c") gives the two items a and b,c, since a comma separates only outside
    // quotes.
    if (!text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')')))
        return std::nullopt;
    QStringList items;
    QString current;
    bool quoted = false;
    const QString inner = text.mid(1, text.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        // This test must come before the one for quotes, so that an escaped quote joins the item
        // instead of ending the quoted part.
        if (quoted && c == QLatin1Char('\\') && i + 1 < inner.size()) {
            current += inner[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // A quote left open makes the whole text invalid rather than yielding a partial list.
    if (quoted)
        return std::nullopt;
    // The last item has no comma after it and is added here. "()" gives an empty list, which
    // matches no value, while "(a,)" gives a and an empty item.
    if (!inner.isEmpty())
        items << current;
    return items;
}

bool isNumericType(const QString &type)
{
    static const QStringList numeric = {QStringLiteral("int"),    QStringLiteral("int2"),  QStringLiteral("int4"),
                                        QStringLiteral("int8"),   QStringLiteral("bigint"), QStringLiteral("integer"),
                                        QStringLiteral("numeric"), QStringLiteral("float8"), QStringLiteral("float4"),
                                        QStringLiteral("real")};
    return numeric.contains(type);
}

// -1, 0, 1 comparing a stored value with the text of a filter, as the column's type orders them.
int compareValue(const Json &value, const QString &text, const QString &type)
{
    // Numbers are compared by value: 9 against "10" gives -1, where a text comparison would give
    // 1. If the filter's text is not a number, the comparison falls through to the ones below.
    if (isNumericType(type) || value.is_number()) {
        bool ok = false;
        const double wanted = text.toDouble(&ok);
        const double have = value.is_number() ? value.get<double>() : textOf(value).toDouble();
        if (ok)
            return have < wanted ? -1 : (have > wanted ? 1 : 0);
    }
    // Comparing the words orders false before true, since "f" sorts before "t". Case is ignored
    // only in the filter's text, as the stored side is already lower case.
    if (value.is_boolean()) {
        const QString have = value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        return have == text.toLower() ? 0 : (have < text.toLower() ? -1 : 1);
    }
    const QString have = textOf(value);
    return have < text ? -1 : (have > text ? 1 : 0);
}

// Both * and % stand for any run of characters and _ for a single one; everything else is escaped,
// so a dot matches only a dot. The anchors make the pattern cover the whole text: "ab*" becomes
// ^ab.*$ and matches "abc" but not "xabc".
QRegularExpression likePattern(const QString &pattern, bool caseInsensitive)
{
    QString regex;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*') || c == QLatin1Char('%'))
            regex += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            regex += QLatin1Char('.');
        else
            regex += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QLatin1Char('^') + regex + QLatin1Char('$'),
                              caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                              : QRegularExpression::NoPatternOption);
}

} // namespace

std::optional<RestError> RestFilter::read(const QString &column, const QString &value, const QString &table,
                                          const Json &columns, RestFilter *out)
{
    RestFilter filter;
    filter.m_column = column;
    QString rest = value;
    // For "not.eq.5" this sets the negation and leaves "eq.5". Only one prefix is taken off, so
    // "not.not.eq.5" fails below because "not" is no operator.
    if (rest.startsWith(QLatin1String("not."))) {
        filter.m_negate = true;
        rest = rest.mid(4);
    }
    // Only the first dot separates, so "eq.1.5" keeps the operand "1.5". Without a dot the
    // operator name is empty, which no entry matches, and the filter is refused.
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    const auto op = operatorNamed(dot < 0 ? QString() : rest.left(dot));
    if (!op)
        return RestError::parse(QStringLiteral("filter"), value,
                                QStringLiteral("unexpected \"%1\" expecting \"not\" or operator (eq, gt, ...)")
                                    .arg(rest.left(1)));
    filter.m_op = *op;
    filter.m_value = rest.mid(dot + 1);
    if (filter.m_op == Operator::Is) {
        static const QStringList allowed = {QStringLiteral("null"), QStringLiteral("true"), QStringLiteral("false"),
                                            QStringLiteral("unknown")};
        if (!allowed.contains(filter.m_value.toLower()))
            return RestError::parse(QStringLiteral("filter"), value,
                                    QStringLiteral("unexpected \"%1\" expecting null or trilean value (unknown, true, false)")
                                        .arg(filter.m_value.left(1)));
    }
    if (filter.m_op == Operator::In) {
        const auto list = parseList(filter.m_value);
        if (!list)
            return RestError::parse(QStringLiteral("filter"), value,
                                    QStringLiteral("unexpected \"%1\" expecting \"(\"").arg(filter.m_value.left(1)));
        filter.m_list = *list;
    }
    // The column is checked last, so a filter with both bad syntax and an unknown column is
    // reported as a syntax error. The check also has to precede the type lookup that follows it.
    if (!columns.is_object() || !columns.contains(toStd(column)))
        return RestError::unknownColumn(table, column);
    filter.m_type = State::columnType(columns[toStd(column)]);
    *out = filter;
    return std::nullopt;
}

bool RestFilter::matches(const Json &row) const
{
    // A row that lacks the column is treated as if it held null there.
    const auto it = row.find(toStd(m_column));
    const Json value = it == row.end() ? Json() : *it;
    bool result = false;
    switch (m_op) {
    case Operator::Is: {
        // "is.true" and "is.false" need a real boolean, so a null fails both and passes
        // "not.is.true". For null itself, "null" and "unknown" ask the same question.
        const QString wanted = m_value.toLower();
        if (wanted == QLatin1String("null") || wanted == QLatin1String("unknown"))
            result = value.is_null();
        else
            result = value.is_boolean() && value.get<bool>() == (wanted == QLatin1String("true"));
        break;
    }
    case Operator::In:
        if (value.is_null())
            return false; // a comparison with null is unknown, and "not unknown" is still not true
        result = std::any_of(m_list.begin(), m_list.end(),
                             [&](const QString &item) { return compareValue(value, item, m_type) == 0; });
        break;
    case Operator::Like:
    case Operator::Ilike:
        if (value.is_null())
            return false;
        result = likePattern(m_value, m_op == Operator::Ilike).match(textOf(value)).hasMatch();
        break;
    default: {
        if (value.is_null())
            return false;
        const int c = compareValue(value, m_value, m_type);
        result = (m_op == Operator::Eq && c == 0) || (m_op == Operator::Neq && c != 0) || (m_op == Operator::Gt && c > 0)
                 || (m_op == Operator::Gte && c >= 0) || (m_op == Operator::Lt && c < 0)
                 || (m_op == Operator::Lte && c <= 0);
        break;
    }
    }
    // Comparisons with null have returned before this point, so negation turns around only
    // definite results: "not.eq.5" keeps 6 but not null.
    return m_negate ? !result : result;
}

} // namespace devbackend
