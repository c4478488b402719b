/*
 * Reads one forecast day from JSON and turns its date into a short label with the weekday.
 */
#include "features/workspace/suggestions/OrbetteWeatherDay.h"

#include "core/Utf8.h"

#include <nlohmann/json.hpp>

#include <QDate>

namespace {

// An integer as it is, else the value's text read as a whole number: 30.0 is text "30.0" and reads 0.
int percent(const json::Json &value)
{
    if (value.is_number_integer())
        return int(value.get<qint64>());
    bool ok = false;
    const int read = json::text(value).trimmed().toInt(&ok);
    return ok ? read : 0;
}

} // namespace

OrbetteWeatherDay OrbetteWeatherDay::fromJson(const json::Json &object)
{
    // Positional: the order must match the struct's members, with pop last.
    return {json::textAt(object, "date").trimmed(), json::textAt(object, "sky").trimmed(),
            json::textAt(object, "pty").trimmed(), json::textAt(object, "tmin").trimmed(),
            json::textAt(object, "tmax").trimmed(), percent(json::at(object, "pop"))};
}

QString OrbetteWeatherDay::label() const
{
    static const char *const kWeekdays[] = {"월", "화", "수", "목", "금", "토", "일"};
    if (date.size() != 8)
        return date;
    bool y = false, m = false, d = false;
    // The flags are set while the arguments are evaluated, so they are tested only afterwards.
    // isValid() also turns away impossible dates such as 20240230.
    const QDate day(date.left(4).toInt(&y), date.mid(4, 2).toInt(&m), date.mid(6, 2).toInt(&d));
    if (!y || !m || !d || !day.isValid())
        return date;
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the minus one: 20240105 is a
    // Friday, 5, so index 4 gives "금".
    return QString::number(day.month()) + u("/") + QString::number(day.day()) + u(" (") +
           u(kWeekdays[day.dayOfWeek() - 1]) + u(")");
}
