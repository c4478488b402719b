/*
 * Moves the dates of the demo data so that its newest recording falls on a chosen day. One method
 * measures the distance in whole days from the anchor column, the other applies such a distance to
 * the seed in place. The measuring has to come first, because moving the anchor's table changes
 * what would be measured, and applying the same distance twice moves the dates twice.
 */
#include "model/DemoDates.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <vector>

namespace devbackend {

namespace {

constexpr char kSection[] = "demo_dates";
constexpr char kTimestampType[] = "timestamptz";

// "2026-12-15T00:30:12.000000Z": only the leading date is rewritten, so the rest keeps its exact form.
std::optional<QString> shiftedTimestamp(const QString &text, qint64 days)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (text.size() < 10 || !date.isValid())
        return std::nullopt;
    // Moved by 3 days, "2026-12-30T00:30:12.000000Z" becomes "2027-01-02T00:30:12.000000Z".
    return date.addDays(days).toString(Qt::ISODate) + text.mid(10);
}

// A text's dates in one form moved by days; other text unchanged. The pattern's first group is the date.
QString shiftedDates(const QString &text, qint64 days, const QRegularExpression &pattern, const QString &format)
{
    QString out;
    qsizetype from = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QDate date = QDate::fromString(m.captured(1), format);
        out += text.mid(from, m.capturedStart() - from);
        // Digits that fit the pattern but are no calendar date, such as month 13, are copied back
        // as they were.
        out += date.isValid() ? date.addDays(days).toString(format) + m.captured(2) : m.captured(0);
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The recorder's time-stamps (14 digits: date and time of day, "20261215093012.m4a") and the titles the app gives
// its recordings ("2026.12.15 09:30"), moved by days.
QString shiftedStamps(const QString &text, qint64 days)
{
    // The digit guards on both sides demand a run of exactly 14 digits, so part of a longer number
    // is never taken for a date.
    static const QRegularExpression stamp(QStringLiteral("(?<!\\d)(\\d{8})(\\d{6})(?!\\d)"));
    static const QRegularExpression title(QStringLiteral("(?<![\\d.])(\\d{4}\\.\\d{2}\\.\\d{2})( \\d{2}:\\d{2})(?![\\d:])"));
    // The title pattern needs dots inside the date and a rewritten stamp has none, so the second
    // pass cannot move a date the first one already moved.
    return shiftedDates(shiftedDates(text, days, stamp, QStringLiteral("yyyyMMdd")), days, title,
                        QStringLiteral("yyyy.MM.dd"));
}

QStringList textList(const Json &value)
{
    QStringList out;
    if (value.is_array())
        for (const Json &element : value)
            if (element.is_string())
                out << toQt(element.get<std::string>());
    return out;
}

} // namespace

qint64 DemoDates::shiftTo(const Json &seed, const QDate &today)
{
    const Json &section = seed.value(kSection, Json::object());
    const Json &anchor = section.value("anchor", Json::object());
    const std::string table = toStd(textAt(anchor, "table"));
    const std::string column = toStd(textAt(anchor, "column"));
    // The order matters: reading a missing key from a const Json is undefined, so contains() has
    // to succeed before the table is looked up.
    if (table.empty() || column.empty() || !today.isValid() || !seed.contains("tables") || !seed["tables"].contains(table))
        return 0;
    QDateTime newest;
    for (const Json &row : seed["tables"][table].value("rows", Json::array())) {
        // A row without readable text in the column gives an invalid time and is passed over.
        const QDateTime at = QDateTime::fromString(textAt(row, column.c_str()), Qt::ISODateWithMs);
        if (at.isValid() && (!newest.isValid() || at > newest))
            newest = at;
    }
    // The day is taken in local time: 23:30 UTC on 15 December counts as the 16th where the clock
    // is two hours ahead. The result is negative when the newest date lies after today, which
    // moves the data back.
    return newest.isValid() ? newest.toLocalTime().date().daysTo(today) : 0;
}

void DemoDates::shift(Json &seed, qint64 days)
{
    if (days == 0 || !seed.contains("tables"))
        return;
    const Json &section = seed.value(kSection, Json::object());
    const QStringList names = textList(section.value("name_columns", Json::array()));
    Json &tables = seed["tables"];
    // A table must be listed once, since a second mention would move its rows again.
    for (const QString &name : textList(section.value("tables", Json::array()))) {
        const std::string tableName = toStd(name);
        if (!tables.contains(tableName) || !tables[tableName].is_object())
            continue;
        Json &table = tables[tableName];
        std::vector<std::string> dated;
        // Kept in a variable of its own because items() only refers to the object it walks, and a
        // temporary would be gone before the loop ran.
        const Json columns = table.value("columns", Json::object());
        for (const auto &[column, declaration] : columns.items()) {
            // A column is declared either as an object with a "type" or directly as the type's
            // name.
            const QString type = declaration.is_object() ? textAt(declaration, "type") : textOf(declaration);
            if (type == QLatin1String(kTimestampType))
                dated.push_back(column);
        }
        if (!table.contains("rows") || !table["rows"].is_array())
            continue;
        for (Json &row : table["rows"]) {
            if (!row.is_object())
                continue;
            for (const std::string &column : dated)
                if (row.contains(column) && row[column].is_string())
                    if (const auto moved = shiftedTimestamp(toQt(row[column].get<std::string>()), days))
                        row[column] = toStd(*moved);
            for (const QString &column : names) {
                const std::string key = toStd(column);
                if (row.contains(key) && row[key].is_string())
                    row[key] = toStd(shiftedStamps(toQt(row[key].get<std::string>()), days));
            }
        }
    }
}

} // namespace devbackend
