#pragma once

#include <QDate>
#include <QString>

// The recordings section's sentences, as the user reads them.
namespace recording_texts {
inline QString heading() { return QStringLiteral("녹음함"); }
inline QString headingLine()
{
    return QStringLiteral("모바일 앱에서 업로드한 벨모라 녹음 파일과 AI 노트를 한 화면에서 관리합니다.");
}
inline QString recent() { return QStringLiteral("최근 녹음"); }
inline QString listLoading() { return QStringLiteral("클라우드 녹음 목록을 불러오는 중입니다."); }
inline QString listEmpty() { return QStringLiteral("아직 클라우드로 전송된 녹음이 없습니다."); }
inline QString retry() { return QStringLiteral("다시 시도"); }
inline QString calendarLoading() { return QStringLiteral("달력 녹음 목록을 불러오는 중입니다."); }
inline QString dayEmpty() { return QStringLiteral("선택한 날짜의 녹음이 없습니다."); }
inline QString dayCountLoading() { return QStringLiteral("불러오는 중"); }
inline QString dayCount(qsizetype count) { return QStringLiteral("%1개").arg(count); }
inline QString today() { return QStringLiteral("오늘 "); }
inline QString remove() { return QStringLiteral("삭제"); }
/// A card's bin as a screen reader names it: the card's title, then what the bin says ("삭제").
inline QString binOf(const QString &title, const QString &bin) { return title + QLatin1Char(' ') + bin; }
inline QString previousMonth() { return QStringLiteral("이전 달"); }
inline QString nextMonth() { return QStringLiteral("다음 달"); }
inline QString monthTitle(const QDate &month) { return QStringLiteral("%1년 %2월").arg(month.year()).arg(month.month()); }
/// A calendar day as a screen reader names it: the month as its caption writes it, then the day ("2026년 11월 29일").
inline QString dayName(const QDate &day) { return monthTitle(day) + QStringLiteral(" %1일").arg(day.day()); }
/// How many recordings a calendar day has, read after its name.
inline QString recordingsOnDay(int count) { return QStringLiteral("녹음 %1개").arg(count); }
inline QString dayTitle(const QDate &day)
{
    return QStringLiteral("%1.%2.%3 녹음")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}
// Sunday first.
inline QString weekday(int column)
{
    static const char *const names[] = {"일", "월", "화", "수", "목", "금", "토"};
    return QString::fromUtf8(names[column]);
}
} // namespace recording_texts
