#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// Puts the process in a time zone named as in the tz database, for tests of local days and times. On Windows
// Qt's local time goes through the C runtime, which reads TZ only in its POSIX form (name, hours west of UTC,
// daylight-saving name) and takes any other text for UTC, so the zones the tests use are given in that form there.
namespace fixed_zone {

inline void use(const char *name)
{
#ifdef Q_OS_WIN
    static constexpr struct
    {
        const char *name;
        const char *posix;
    } kZones[] = {{"Asia/Seoul", "KST-9"}, {"America/New_York", "EST5EDT"}, {"Europe/Berlin", "CET-1CEST"}};
    for (const auto &zone : kZones)
        if (qstrcmp(zone.name, name) == 0)
            name = zone.posix;
#endif
    qputenv("TZ", name);
    tzset();
}

/// Seoul: nine hours ahead of UTC all year, so a time after 15:00 UTC lies on the next local day.
inline void seoul()
{
    use("Asia/Seoul");
}

} // namespace fixed_zone
