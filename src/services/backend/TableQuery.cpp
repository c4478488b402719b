#include "services/backend/TableQuery.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

// application/x-www-form-urlencoded, as the service's clients build their query: letters, digits and "*-._"
// stay, a space becomes "+", every other byte of the UTF-8 text is %XX. So a value holding '&', '=', '+' or '#'
// cannot change the query; the service decodes it before it applies the operator.
QString formEncoded(const QString &text)
{
    QString out;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_')
            out += QLatin1Char(char(c));
        else if (c == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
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

QString scalarText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

// An item of an "in" list in the service's grammar: reserved characters (",", "(", ")") split or end the list,
// so such an item is put in double quotes, and inside quotes '"' and '\' are escaped with a backslash. The
// service's own clients quote but never escape, so an item holding a quote breaks their list; this one does not.
QString listItem(const QVariant &value)
{
    const QString text = scalarText(value);
    static const QRegularExpression reserved(QStringLiteral("[,()\"\\\\]"));
    const bool needsQuotes = text.isEmpty() || text != text.trimmed() || text.contains(reserved);
    if (!needsQuotes)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QString TableQuery::operatorName(Operator op)
{
    switch (op) {
    case Operator::Eq: return QStringLiteral("eq");
    case Operator::Neq: return QStringLiteral("neq");
    case Operator::Gt: return QStringLiteral("gt");
    case Operator::Gte: return QStringLiteral("gte");
    case Operator::Lt: return QStringLiteral("lt");
    case Operator::Lte: return QStringLiteral("lte");
    case Operator::In: return QStringLiteral("in");
    case Operator::Is: return QStringLiteral("is");
    }
    return {};
}

TableQuery &TableQuery::filter(QString column, Operator op, QVariant value)
{
    m_filters.append({std::move(column), op, scalarText(value)});
    return *this;
}

TableQuery &TableQuery::in(QString column, QVariantList values)
{
    QStringList items;
    for (const QVariant &value : values) {
        const QString item = listItem(value);
        if (!items.contains(item)) // the service's clients send each value once
            items << item;
    }
    m_filters.append({std::move(column), Operator::In, QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')')});
    return *this;
}

TableQuery &TableQuery::is(QString column, IsValue value)
{
    const QString text = value == IsValue::Null ? QStringLiteral("null")
                         : value == IsValue::True ? QStringLiteral("true")
                                                  : QStringLiteral("false");
    m_filters.append({std::move(column), Operator::Is, text});
    return *this;
}

QString TableQuery::queryString() const
{
    QStringList items;
    items << QStringLiteral("select=") + formEncoded(compactColumns(m_columns));
    for (const Filter &f : m_filters)
        items << formEncoded(f.column) + QLatin1Char('=') + formEncoded(operatorName(f.op) + QLatin1Char('.') + f.value);
    if (!m_orders.isEmpty()) {
        QStringList parts;
        for (const Order &o : m_orders) {
            QString part = o.column + (o.direction == Descending ? QStringLiteral(".desc") : QStringLiteral(".asc"));
            if (o.nulls != Nulls::Default)
                part += o.nulls == Nulls::First ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast");
            parts << part;
        }
        items << QStringLiteral("order=") + formEncoded(parts.join(QLatin1Char(',')));
    }
    if (m_offset)
        items << QStringLiteral("offset=") + QString::number(*m_offset);
    if (m_limit)
        items << QStringLiteral("limit=") + QString::number(*m_limit);
    return items.join(QLatin1Char('&'));
}

std::optional<qint64> TableQuery::countFromContentRange(const QByteArray &contentRange)
{
    const qsizetype slash = contentRange.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 count = contentRange.mid(slash + 1).trimmed().toLongLong(&ok);
    if (!ok || count < 0)
        return std::nullopt;
    return count;
}
