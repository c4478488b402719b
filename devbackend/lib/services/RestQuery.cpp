#include "services/RestQuery.h"

#include <QRegularExpression>

#include <algorithm>

namespace devbackend {

namespace {

const QStringList kOperators = {QStringLiteral("eq"),   QStringLiteral("neq"),   QStringLiteral("gt"),
                                QStringLiteral("gte"),  QStringLiteral("lt"),    QStringLiteral("lte"),
                                QStringLiteral("like"), QStringLiteral("ilike"), QStringLiteral("is"),
                                QStringLiteral("in")};

RestQuery::Error parseError(const QString &what, const QString &text, const QString &details)
{
    return {400, QStringLiteral("PGRST100"),
            QStringLiteral("\"failed to parse %1 (%2)\" (line 1, column 1)").arg(what, text), toStd(details), nullptr};
}

RestQuery::Error unknownColumn(const QString &table, const QString &column)
{
    return {400, QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(table, column), nullptr,
            nullptr};
}

// The items of an "in" list: "(a,b,"c,d")".
std::optional<QStringList> parseList(const QString &text)
{
    if (!text.startsWith(QLatin1Char('(')) || !text.endsWith(QLatin1Char(')')))
        return std::nullopt;
    QStringList items;
    QString current;
    bool quoted = false;
    const QString inner = text.mid(1, text.size() - 2);
    for (const QChar c : inner) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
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
    if (isNumericType(type) || value.is_number()) {
        bool ok = false;
        const double wanted = text.toDouble(&ok);
        const double have = value.is_number() ? value.get<double>() : textOf(value).toDouble();
        if (ok)
            return have < wanted ? -1 : (have > wanted ? 1 : 0);
    }
    const QString have = textOf(value);
    return have < text ? -1 : (have > text ? 1 : 0);
}

int compareJson(const Json &a, const Json &b)
{
    if (a.is_number() && b.is_number())
        return a.get<double>() < b.get<double>() ? -1 : (a.get<double>() > b.get<double>() ? 1 : 0);
    const QString ta = textOf(a), tb = textOf(b);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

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

std::optional<RestQuery::Error> RestQuery::parse(const QList<QPair<QString, QString>> &items, const QString &table,
                                                 const Json &columns, RestQuery *query)
{
    RestQuery q;
    q.m_columns = columns;
    auto known = [&](const QString &column) { return columns.is_object() && columns.contains(toStd(column)); };

    for (const auto &[key, value] : items) {
        if (key == QLatin1String("select")) {
            for (QString part : value.split(QLatin1Char(','))) {
                part = part.trimmed();
                if (part.isEmpty())
                    return parseError(QStringLiteral("select parameter"), value,
                                      QStringLiteral("unexpected \",\" expecting field name"));
                if (part.contains(QLatin1Char('(')))
                    return Error{400, QStringLiteral("PGRST200"),
                                 QStringLiteral("Could not find a relationship between '%1' and '%2' in the schema cache")
                                     .arg(table, part.section(QLatin1Char('('), 0, 0)),
                                 nullptr, nullptr};
                if (part == QLatin1String("*")) {
                    q.m_select.append({QStringLiteral("*"), QStringLiteral("*")});
                    continue;
                }
                QString label = part.section(QLatin1Char(':'), 0, 0);
                QString name = part.contains(QLatin1Char(':')) && !part.contains(QStringLiteral("::"))
                                   ? part.section(QLatin1Char(':'), 1) : part;
                name = name.section(QStringLiteral("::"), 0, 0).trimmed();
                if (!part.contains(QLatin1Char(':')) || part.contains(QStringLiteral("::")))
                    label = name;
                if (!known(name))
                    return unknownColumn(table, name);
                q.m_select.append({name, label.trimmed()});
            }
        } else if (key == QLatin1String("order")) {
            for (const QString &part : value.split(QLatin1Char(','))) {
                const QStringList bits = part.trimmed().split(QLatin1Char('.'));
                Order order{bits.value(0), false, false};
                bool nullsGiven = false;
                for (int i = 1; i < bits.size(); ++i) {
                    if (bits[i] == QLatin1String("asc"))
                        order.descending = false;
                    else if (bits[i] == QLatin1String("desc"))
                        order.descending = true;
                    else if (bits[i] == QLatin1String("nullsfirst"))
                        order.nullsFirst = nullsGiven = true;
                    else if (bits[i] == QLatin1String("nullslast"))
                        nullsGiven = !(order.nullsFirst = false);
                    else
                        return parseError(QStringLiteral("order"), part,
                                          QStringLiteral("unexpected \"%1\" expecting \"asc\", \"desc\", "
                                                         "\"nullsfirst\" or \"nullslast\"").arg(bits[i].left(1)));
                }
                if (!nullsGiven)
                    order.nullsFirst = order.descending; // the database's default: nulls count as largest
                if (order.column.isEmpty())
                    return parseError(QStringLiteral("order"), part, QStringLiteral("unexpected end of input expecting field name"));
                if (!known(order.column))
                    return unknownColumn(table, order.column);
                q.m_order.append(order);
            }
        } else if (key == QLatin1String("limit") || key == QLatin1String("offset")) {
            bool ok = false;
            const qint64 number = value.toLongLong(&ok);
            if (!ok || number < 0)
                return parseError(key + QStringLiteral(" parameter"), value,
                                  QStringLiteral("unexpected \"%1\" expecting digit").arg(value.left(1)));
            (key == QLatin1String("limit") ? q.m_limit : q.m_offset) = number;
        } else if (key == QLatin1String("columns") || key == QLatin1String("on_conflict")) {
            continue;
        } else {
            Filter filter;
            filter.column = key;
            QString rest = value;
            if (rest.startsWith(QLatin1String("not."))) {
                filter.negate = true;
                rest = rest.mid(4);
            }
            const qsizetype dot = rest.indexOf(QLatin1Char('.'));
            filter.op = dot < 0 ? QString() : rest.left(dot);
            filter.value = dot < 0 ? QString() : rest.mid(dot + 1);
            if (!kOperators.contains(filter.op))
                return parseError(QStringLiteral("filter"), value,
                                  QStringLiteral("unexpected \"%1\" expecting \"not\" or operator (eq, gt, ...)")
                                      .arg(rest.left(1)));
            if (filter.op == QLatin1String("is")) {
                static const QStringList allowed = {QStringLiteral("null"), QStringLiteral("true"),
                                                    QStringLiteral("false"), QStringLiteral("unknown")};
                if (!allowed.contains(filter.value.toLower()))
                    return parseError(QStringLiteral("filter"), value,
                                      QStringLiteral("unexpected \"%1\" expecting null or trilean value (unknown, true, false)")
                                          .arg(filter.value.left(1)));
            }
            if (filter.op == QLatin1String("in")) {
                const auto list = parseList(filter.value);
                if (!list)
                    return parseError(QStringLiteral("filter"), value,
                                      QStringLiteral("unexpected \"%1\" expecting \"(\"").arg(filter.value.left(1)));
                filter.list = *list;
            }
            if (!known(filter.column))
                return unknownColumn(table, filter.column);
            q.m_filters.append(filter);
        }
    }
    *query = q;
    return std::nullopt;
}

QString RestQuery::typeOf(const QString &column) const
{
    return textAt(m_columns, toStd(column).c_str());
}

bool RestQuery::matches(const Json &row, const Filter &f) const
{
    const auto it = row.find(toStd(f.column));
    const Json value = it == row.end() ? Json() : *it;
    const QString type = typeOf(f.column);
    bool result = false;
    if (f.op == QLatin1String("is")) {
        const QString wanted = f.value.toLower();
        if (wanted == QLatin1String("null") || wanted == QLatin1String("unknown"))
            result = value.is_null();
        else
            result = value.is_boolean() && value.get<bool>() == (wanted == QLatin1String("true"));
    } else if (value.is_null()) {
        return false; // a comparison with null is unknown, and "not unknown" is still not true
    } else if (f.op == QLatin1String("in")) {
        result = std::any_of(f.list.begin(), f.list.end(),
                             [&](const QString &item) { return compareValue(value, item, type) == 0; });
    } else if (f.op == QLatin1String("like") || f.op == QLatin1String("ilike")) {
        result = likePattern(f.value, f.op == QLatin1String("ilike")).match(textOf(value)).hasMatch();
    } else {
        const int c = compareValue(value, f.value, type);
        if (f.op == QLatin1String("eq"))
            result = c == 0;
        else if (f.op == QLatin1String("neq"))
            result = c != 0;
        else if (f.op == QLatin1String("gt"))
            result = c > 0;
        else if (f.op == QLatin1String("gte"))
            result = c >= 0;
        else if (f.op == QLatin1String("lt"))
            result = c < 0;
        else if (f.op == QLatin1String("lte"))
            result = c <= 0;
    }
    return f.negate ? !result : result;
}

Json RestQuery::apply(const Json &rows) const
{
    std::vector<Json> kept;
    for (const Json &row : rows)
        if (std::all_of(m_filters.begin(), m_filters.end(), [&](const Filter &f) { return matches(row, f); }))
            kept.push_back(row);

    std::stable_sort(kept.begin(), kept.end(), [&](const Json &a, const Json &b) {
        for (const Order &o : m_order) {
            const Json va = a.value(toStd(o.column), Json()), vb = b.value(toStd(o.column), Json());
            if (va.is_null() != vb.is_null())
                return va.is_null() ? o.nullsFirst : !o.nullsFirst;
            if (va.is_null())
                continue;
            const int c = compareJson(va, vb);
            if (c != 0)
                return o.descending ? c > 0 : c < 0;
        }
        return false;
    });

    Json result = Json::array();
    qint64 index = 0;
    for (const Json &row : kept) {
        if (index++ < m_offset)
            continue;
        if (m_limit >= 0 && qint64(result.size()) >= m_limit)
            break;
        const bool all = m_select.isEmpty() || (m_select.size() == 1 && m_select.front().name == QLatin1String("*"));
        if (all) {
            result.push_back(row);
            continue;
        }
        Json projected = Json::object();
        for (const Column &c : m_select) {
            if (c.name == QLatin1String("*")) {
                for (const auto &[k, v] : row.items())
                    projected[k] = v;
            } else {
                projected[toStd(c.label)] = row.value(toStd(c.name), Json());
            }
        }
        result.push_back(projected);
    }
    return result;
}

} // namespace devbackend
