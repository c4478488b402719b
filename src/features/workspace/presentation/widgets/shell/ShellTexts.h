/*
 * Holds the sidebar's wordings as inline functions, so several sources can include them without
 * clashing definitions. Fixed sentences come back as they are, while the others fill numbers into
 * a pattern. Some are more than display text: other code compares with them or splits at them.
 */
#pragma once

#include <QString>

// The sidebar's sentences, as the user reads them.
namespace shell_texts {
inline QString recordings() { return QStringLiteral("녹음함"); }
inline QString aiNotes() { return QStringLiteral("AI 노트"); }
inline QString shares() { return QStringLiteral("공유함"); }
inline QString settings() { return QStringLiteral("설정"); }
inline QString aiConnect() { return QStringLiteral("AI 챗봇 연동"); }
inline QString admin() { return QStringLiteral("관리자"); }
inline QString adminCaption() { return QStringLiteral("ADMIN"); }
inline QString signOut() { return QStringLiteral("로그아웃"); }
inline QString profileEdit() { return QStringLiteral("프로필 변경"); }
// Stands for the plan's name under the profile while no usage is known.
inline QString planPending() { return QStringLiteral("···"); }

inline QString storage() { return QStringLiteral("클라우드 저장공간"); }
inline QString aiTime() { return QStringLiteral("AI 잔여시간"); }
inline QString aiNotesMetric() { return QStringLiteral("AI 노트 생성"); }
inline QString unlimitedTime() { return QStringLiteral("사용 시간 제한 없음"); }
inline QString unlimitedNotes() { return QStringLiteral("생성 횟수 제한 없음"); }
// Fills %1 with what is left and %2 with the total: 12 of 60 reads "12분 / 60분".
inline QString minutesOf(qint64 left, qint64 total)
{
    return QStringLiteral("%1분 / %2분").arg(left).arg(total);
}
inline QString timesOf(qint64 left, qint64 total)
{
    return QStringLiteral("%1회 / %2회").arg(left).arg(total);
}
inline QString times(qint64 count) { return QStringLiteral("%1회").arg(count); }
// The second percent sign has no digit after it, so arg() leaves it as text: 42 gives "42%".
inline QString percent(qint64 value) { return QStringLiteral("%1%").arg(value); }
// UsageDetailText looks for exactly this string, spaces included, to find the part it emphasises;
// a line that spells the dot out itself, as trialLine() does, has to match it.
inline QString separator() { return QStringLiteral(" · "); }
inline QString manageMembership() { return QStringLiteral("맴버쉽 관리"); }
inline QString trialLine() { return QStringLiteral("체험 · 맴버쉽 결제"); }

inline QString annual() { return QStringLiteral("연간"); }
inline QString monthly() { return QStringLiteral("월간"); }
// WorkspaceFormat compares the usage's plan label with this word to replace it by membership(), so
// a change here alone would end that replacement.
inline QString paidPlan() { return QStringLiteral("유료"); }
inline QString membership() { return QStringLiteral("맴버쉽"); }
inline QString noPeriod() { return QStringLiteral("기간 정보 없음"); }
inline QString until(int month, int day) { return QStringLiteral("%1월 %2일까지").arg(month).arg(day); }

// The days follow the minus sign directly: 3 gives "데이터 삭제 D-3".
inline QString deletionIn(qint64 days) { return QStringLiteral("데이터 삭제 D-%1").arg(days); }
inline QString deletionToday() { return QStringLiteral("오늘 삭제 예정"); }

inline QString benefitEndedTitle() { return QStringLiteral("무료 혜택을 모두 사용했어요"); }
inline QString benefitEndedBody()
{
    return QStringLiteral("AI 무료 시간과 노트는 처음 한 번만 제공돼요. 맴버쉽으로 제한 없이 계속 이용할 수 있어요.");
}
inline QString continueWithMembership() { return QStringLiteral("맴버쉽으로 계속하기"); }
} // namespace shell_texts
