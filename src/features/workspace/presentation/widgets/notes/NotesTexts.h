/*
 * Builds the Korean texts of the AI-notes section, each returned as a QString by a free function
 * that keeps no state. Plain labels are fixed literals; the others put numbers, dates or ready
 * texts into a pattern, and some build on other functions here, as rangeFooter() does on
 * dotDate(). The functions are inline so that several source files can include the header without
 * duplicate definitions. No text goes through tr(), so an installed translator does not change
 * them. Dates and counts are used as passed, without a check.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The AI-notes section's sentences and labels, as the user reads them.
namespace notes_texts {

inline QString heading() { return QStringLiteral("AI 노트"); }
inline QString headingLine()
{
    return QStringLiteral("AI 완료된 녹음 여러 개를 기간이나 주제로 묶어 다시 분석한 문서를 관리합니다.");
}

// Periods and modes.
inline QString today() { return QStringLiteral("오늘"); }
inline QString week() { return QStringLiteral("이번 주"); }
inline QString month() { return QStringLiteral("이번 달"); }
inline QString custom() { return QStringLiteral("직접 선택"); }
inline QString digest() { return QStringLiteral("종합 정리"); }
inline QString meeting() { return QStringLiteral("회의록"); }
inline QString customer() { return QStringLiteral("고객 니즈"); }
inline QString tasks() { return QStringLiteral("할 일 추출"); }
/// "3월 2일" (no leading zeros).
inline QString monthDay(const QDate &day) { return QStringLiteral("%1월 %2일").arg(day.month()).arg(day.day()); }
/// "2025.03.02".
inline QString fullDate(const QDate &day)
{
    // Month and day are given width 2, base 10 and the fill character '0'; without the fill they
    // would be padded with spaces. The year is not padded. An invalid QDate has 0 in its three
    // fields and gives "0.00.00".
    return QStringLiteral("%1.%2.%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}
/// "07.03 09:05": the time as it is held (local), with two-digit fields.
inline QString shortDate(const QDateTime &at)
{
    // Nothing is converted between time zones here: a value held in UTC would print its UTC hour,
    // so a caller that wants local time converts first. Year and seconds are left out.
    return QStringLiteral("%1.%2 %3:%4")
        .arg(at.date().month(), 2, 10, QLatin1Char('0'))
        .arg(at.date().day(), 2, 10, QLatin1Char('0'))
        .arg(at.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(at.time().minute(), 2, 10, QLatin1Char('0'));
}
/// "녹음 2개 · 2025.03.02-2025.03.14 · 회의록".
inline QString noteSubtitle(qint64 sources, const QString &when, const QString &mode)
{
    // The count goes in first, then both texts in one arg() call. Chained calls would search the
    // already inserted period text again, and a "%3" inside it would be taken for a placeholder.
    return QStringLiteral("녹음 %1개 · %2 · %3").arg(sources).arg(when, mode);
}

// The creation gate.
inline QString quotaUsedUp() { return QStringLiteral("무료 AI 노트 생성 횟수를 모두 사용했습니다."); }
inline QString membershipToContinue() { return QStringLiteral("맴버쉽 전환 후 계속 이용할 수 있습니다."); }
// The line break is part of the text, so the reason and the way on stand on two lines wherever it
// is shown as plain text.
inline QString blockReason() { return quotaUsedUp() + QLatin1Char('\n') + membershipToContinue(); }

// Dialogs of the panel.
inline QString ok() { return QStringLiteral("확인"); }
inline QString cancel() { return QStringLiteral("취소"); }
inline QString remove() { return QStringLiteral("삭제"); }
inline QString createFailedTitle() { return QStringLiteral("AI 노트를 생성하지 못했습니다."); }
inline QString tryLater() { return QStringLiteral("잠시 후 다시 시도해 주세요."); }
inline QString deleteQuestion() { return QStringLiteral("AI 노트를 삭제할까요?"); }
inline QString deleteWarning() { return QStringLiteral("삭제하면 클라우드에 저장된 AI 노트도 함께 삭제됩니다."); }
inline QString deleteFailedTitle() { return QStringLiteral("AI 노트를 삭제하지 못했습니다."); }

// The note list.
inline QString notebox() { return QStringLiteral("노트함"); }
// This line, noNotes() and listFailed() stand for three states of the note list that exclude each
// other; NotesListPanel shows one of them at a time in place of its cards.
inline QString listLoading() { return QStringLiteral("AI 완료 녹음 목록을 불러오는 중입니다."); }
inline QString noNotes() { return QStringLiteral("아직 생성된 AI 노트가 없습니다."); }
inline QString listFailed() { return QStringLiteral("AI 노트를 불러오지 못했습니다."); }
inline QString deleteNote() { return QStringLiteral("AI 노트 삭제"); }

// The new-note panel.
inline QString newNote() { return QStringLiteral("새 AI 노트 만들기"); }
inline QString onlyAiRecordings()
{
    return QStringLiteral("대상은 AI 완료된 녹음만 사용합니다. 음성만 있는 녹음은 먼저 AI 작업을 완료해야 포함됩니다.");
}
inline QString period() { return QStringLiteral("기간"); }
inline QString analysis() { return QStringLiteral("분석 방식"); }
// The count is a qsizetype, the type of Qt's container sizes, so a list's size can be passed
// without narrowing. Zero is formatted like other numbers; noAiRecordings() is a separate text
// that the caller has to choose itself.
inline QString includedCount(qsizetype count) { return QStringLiteral("포함할 AI 완료 녹음 %1개").arg(count); }
inline QString noAiRecordings() { return QStringLiteral("AI 완료된 녹음이 없습니다."); }
inline QString membershipOnly() { return QStringLiteral("맴버쉽 전환 후 이용 가능"); }
inline QString creating() { return QStringLiteral("AI 노트 생성 중"); }
inline QString createFromSelection() { return QStringLiteral("선택한 녹음으로 AI 노트 만들기"); }
inline QString transcript() { return QStringLiteral("전사"); }
inline QString ai() { return QStringLiteral("AI"); }
// The slash belongs to this mark and to mindmapMark(), so they can follow another label directly:
// ai() with both appended reads "AI/요약/마인드맵".
inline QString summaryMark() { return QStringLiteral("/요약"); }
inline QString mindmapMark() { return QStringLiteral("/마인드맵"); }

// The calendar dialog.
inline QString monthTitle(const QDate &month) { return QStringLiteral("%1년 %2월").arg(month.year()).arg(month.month()); }
inline QString previousMonth() { return QStringLiteral("이전 달"); }
inline QString nextMonth() { return QStringLiteral("다음 달"); }
inline QString close() { return QStringLiteral("닫기"); }
inline QString weekday(int column)  // 0 Sunday .. 6 Saturday
{
    // The order has to match the columns of the calendar grid, which asks for 0 to 6 from left to
    // right; column 6 gives "토". The index is used directly, so callers must stay within that
    // range.
    static const char *const names[] = {"일", "월", "화", "수", "목", "금", "토"};
    // The names are narrow literals, so their bytes have to be decoded as UTF-8 to become Korean
    // text.
    return QString::fromUtf8(names[column]);
}
// Stands in the calendar's footer until a first day is chosen; from then on rangeFooter() takes
// its place.
inline QString pickDays() { return QStringLiteral("날짜를 선택하세요"); }
inline QString dotDate(const QDate &day)
{
    // 2 March gives "03.02". The year is dropped, so a range over New Year reads "12.30 ~ 01.02".
    return QStringLiteral("%1.%2").arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
}
// The first day must not be after the last, as they are printed in the order given. The calendar
// passes a single chosen day as both, which reads "03.02 ~ 03.02".
inline QString rangeFooter(const QDate &first, const QDate &last, qsizetype days)
{
    return QStringLiteral("%1 ~ %2 · 녹음 %3개").arg(dotDate(first), dotDate(last)).arg(days);
}
inline QString apply() { return QStringLiteral("적용"); }

// The document.
inline QString noNoteShown() { return QStringLiteral("오른쪽에서 AI 완료 녹음을 선택해 새 AI 노트를 만들어보세요."); }
inline QString documentLine(qint64 sources)
{
    return QStringLiteral("AI 완료 녹음 %1개를 다시 분석한 2차 정리 문서").arg(sources);
}
inline QString shareReady() { return QStringLiteral("공유 가능"); }
inline QString enlarge() { return QStringLiteral("크게 보기"); }
inline QString savePdf() { return QStringLiteral("PDF 저장"); }
inline QString share() { return QStringLiteral("공유"); }
inline QString regenerate() { return QStringLiteral("다시 생성"); }
inline QString summary() { return QStringLiteral("종합 요약"); }
inline QString keyPoints() { return QStringLiteral("핵심 인사이트"); }
inline QString themes() { return QStringLiteral("반복해서 나온 주제"); }
inline QString decisions() { return QStringLiteral("결정사항"); }
inline QString actions() { return QStringLiteral("할 일"); }
/// What a screen reader adds to a to-do's task: its place among the to-dos, and its who and due line.
inline QString actionPlace(int place, int count, const QString &meta)
{
    // place counts from 1 for the reader: the second of five gives "할 일 2/5". The separator is
    // added only with a meta line, so a to-do without one does not end in a dangling dot.
    const QString where = QStringLiteral("할 일 %1/%2").arg(place).arg(count);
    return meta.isEmpty() ? where : where + QStringLiteral(" · ") + meta;
}
inline QString risks() { return QStringLiteral("리스크"); }
inline QString nextSteps() { return QStringLiteral("다음 단계"); }
inline QString keywords() { return QStringLiteral("키워드"); }
inline QString sources() { return QStringLiteral("관련 녹음"); }
inline QString mindmap() { return QStringLiteral("마인드맵"); }
// Starts with its own separator, so it is appended straight to the text before it and makes no
// sense alone.
inline QString aiDone() { return QStringLiteral(" · AI 완료"); }
// The space after the dot is part of the text; the item follows without another one.
inline QString bullet() { return QStringLiteral("• "); }

// The mind map and the enlarged note.
inline QString repeatedThemes() { return QStringLiteral("반복 주제"); }
inline QString mindmapPageLine() { return QStringLiteral("선택한 AI 완료 녹음들의 공통 흐름을 한 장으로 정리합니다."); }
inline QString dragHint() { return QStringLiteral("드래그로 이동 · 버튼으로 확대"); }
inline QString zoomIn() { return QStringLiteral("확대"); }
inline QString zoomOut() { return QStringLiteral("축소"); }
inline QString zoomReset() { return QStringLiteral("원래 크기"); }
inline QString fullscreen() { return QStringLiteral("전체 화면"); }

// PDF and sharing.
inline QString noteInfo() { return QStringLiteral("노트 정보"); }
inline QString pdfTitleLine(const QString &title) { return QStringLiteral("제목: ") + title; }
inline QString pdfRangeLine(const QString &subtitle) { return QStringLiteral("범위: ") + subtitle; }
inline QString pdfSourcesLine(qint64 count) { return QStringLiteral("관련 녹음: %1개").arg(count); }
inline QString pdfSaved() { return QStringLiteral("PDF를 저장했습니다."); }
inline QString pdfFailed() { return QStringLiteral("PDF를 저장하지 못했습니다."); }
inline QString shareUnknownTitle() { return QStringLiteral("공유할 AI 노트를 확인하지 못했습니다."); }
inline QString shareUnknownText() { return QStringLiteral("AI 노트를 다시 불러온 뒤 공유해 주세요."); }
inline QString shareSubtitle(qint64 sources, const QString &subtitle)
{
    // The count is filled in before the subtitle is appended, so a percent sign with a digit in
    // the subtitle stays as written. Three recordings give "AI 완료 녹음 3개 · " and then the subtitle.
    return QStringLiteral("AI 완료 녹음 %1개 · ").arg(sources) + subtitle;
}

} // namespace notes_texts
