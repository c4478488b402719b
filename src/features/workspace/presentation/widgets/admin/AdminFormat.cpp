/*
 * Turns raw JSON values of a user record into short display texts. Numbers pass through count()
 * and times through localMoment(), so a missing or mistyped value ends as 0 or "-" instead of an
 * exception. The key translations at the end return an unknown key as it came.
 */
#include "features/workspace/presentation/widgets/admin/AdminFormat.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <cmath>

namespace {

// Gives no moment for a non-string, a blank text or one that neither ISO form can read.
std::optional<QDateTime> localMoment(const json::Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    // A text with an offset moves to the machine's zone: "2025-03-07T00:05:00Z" becomes 09:05 at
    // UTC+9, and the date may shift too.
    return moment.toLocalTime();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

qint64 AdminFormat::count(const json::Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (value.is_number_float())
        return qint64(std::trunc(value.get<double>()));
    // Any other type counts as 0, even a string of digits such as "12".
    return 0;
}

QString AdminFormat::bytes(const json::Json &value)
{
    const qint64 n = count(value);
    if (n <= 0)
        return QStringLiteral("0B");
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    double v = double(n);
    int unit = 0;
    // The bound of 4 keeps the index inside units, so larger values stay in TB.
    while (v >= 1024 && unit < 4) {
        v /= 1024;
        ++unit;
    }
    // 1536 gives "1.5KB" and 10240 gives "10KB". Rounding comes after the unit is chosen, so
    // 1048575 reads "1024KB", not "1.0MB".
    const QString number =
        v < 10 && unit > 0 ? QString::number(v, 'f', 1) : QString::number(std::floor(v + 0.5), 'f', 0);
    return number + QLatin1String(units[unit]);
}

QString AdminFormat::date(const json::Json &value)
{
    const std::optional<QDateTime> moment = localMoment(value);
    if (!moment)
        return QStringLiteral("-");
    const QDate d = moment->date();
    return QStringLiteral("%1.%2.%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(d.month()), twoDigits(d.day()));
}

QString AdminFormat::dateTime(const json::Json &value)
{
    const std::optional<QDateTime> moment = localMoment(value);
    if (!moment)
        return QStringLiteral("-");
    const QDate d = moment->date();
    const QTime t = moment->time();
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(d.year())
        .arg(twoDigits(d.month()), twoDigits(d.day()), twoDigits(t.hour()), twoDigits(t.minute()));
}

QString AdminFormat::duration(const json::Json &seconds)
{
    const qint64 s = count(seconds);
    if (s < 1)
        return QStringLiteral("0분");
    const qint64 hours = s / 3600;
    // Leftover seconds are dropped: 5400 gives 1 hour and 30 minutes, while 59 still gives "0분".
    const qint64 minutes = (s % 3600) / 60;
    if (hours == 0)
        return QStringLiteral("%1분").arg(minutes);
    return QStringLiteral("%1시간 %2분").arg(hours).arg(minutes);
}

QString AdminFormat::won(qint64 amount)
{
    const QString digits = QString::number(amount);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 12000 gets it before
        // index 2. The isDigit test keeps it from following a minus sign, so -123456 becomes
        // "-123,456".
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits.at(i - 1).isDigit())
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return grouped + QStringLiteral("원");
}

QString AdminFormat::serviceType(const QString &key)
{
    if (key == QLatin1String("inspection"))
        return QStringLiteral("점검");
    if (key == QLatin1String("repair"))
        return QStringLiteral("수리");
    if (key == QLatin1String("firmware"))
        return QStringLiteral("펌웨어");
    if (key == QLatin1String("replacement"))
        return QStringLiteral("교체");
    if (key == QLatin1String("other"))
        return QStringLiteral("기타");
    return key;
}

QString AdminFormat::releaseReason(const QString &key)
{
    if (key == QLatin1String("user_release"))
        return QStringLiteral("사용자 해제");
    if (key == QLatin1String("legacy_unbound"))
        return QStringLiteral("구버전 해제");
    if (key == QLatin1String("admin_release"))
        return QStringLiteral("관리자 해제");
    if (key == QLatin1String("transfer"))
        return QStringLiteral("소유권 이전");
    return key;
}
