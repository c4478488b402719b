/*
 * Reads exchange rates from a JSON object and words their base date for display.
 */
#include "features/workspace/suggestions/OrbetteFxInfo.h"

#include "core/Utf8.h"

#include <nlohmann/json.hpp>

OrbetteFxInfo OrbetteFxInfo::fromJson(const json::Json &object)
{
    OrbetteFxInfo info;
    info.baseDate = json::textAt(object, "base_date");
    info.isStale = json::flagAt(object, "is_stale");
    const json::Json &items = json::at(object, "items");
    // Anything but an array leaves the list empty, and elements that are not objects are skipped.
    if (items.is_array())
        for (const json::Json &item : items)
            if (item.is_object())
                info.items.append({json::textAt(item, "cur"), json::textAt(item, "name"), json::textAt(item, "rate")});
    info.source = json::textAt(object, "source", u("한국수출입은행"));
    return info;
}

QString OrbetteFxInfo::baseDateLabel() const
{
    // Eight characters that are not all digits are shown as they came.
    bool monthOk = false, dayOk = false, yearOk = false;
    if (baseDate.size() != 8)
        return baseDate;
    // The year is parsed only to prove its four characters are numeric; the label leaves it out.
    baseDate.left(4).toInt(&yearOk);
    const int month = baseDate.mid(4, 2).toInt(&monthOk);
    const int day = baseDate.mid(6, 2).toInt(&dayOk);
    if (!yearOk || !monthOk || !dayOk)
        return baseDate;
    // Going through integers drops leading zeros: "0105" becomes month 1 and day 5.
    return QString::number(month) + u("월 ") + QString::number(day) + u("일");
}
