/*
 * Gathers the directory's wordings so that the widgets and the loader share one source. The outer
 * functions return ready QStrings for the search box, the chips, the list and the failures. The
 * nested namespace holds plain char arrays for the detail pane, plus small functions that fit a
 * day count or a date into a sentence. Everything is inline, so several source files can include
 * the header without clashing definitions.
 */
#pragma once

#include "core/Utf8.h"

#include <QString>

// The administrators' directory's sentences and labels, as the administrator reads them.
namespace admin_texts {
inline QString title()
{
    return QStringLiteral("관리자 페이지");
}
inline QString modePill()
{
    return QStringLiteral("ADMIN MODE");
}
inline QString refresh()
{
    return QStringLiteral("새로고침");
}
inline QString searchHint()
{
    // AdminSearchBox uses this as both the placeholder and the accessible name, so a new wording
    // also changes what a screen reader says.
    return QStringLiteral("이메일 · 이름 · 오르베트 SN 으로 검색");
}
inline QString clearSearch()
{
    return QStringLiteral("지우기");
}

// The filter chips.
inline QString all()
{
    // AdminDirectory::filters() pairs each chip label with a separate key. Rewording a label
    // doesn't touch the query sent to the server.
    return QStringLiteral("전체");
}
inline QString paid()
{
    return QStringLiteral("유료");
}
inline QString failedPay()
{
    // badgeFailedPay() repeats this word on its own; a change here doesn't reach the badge.
    return QStringLiteral("결제실패");
}
inline QString refunded()
{
    return QStringLiteral("환불기록");
}
inline QString pendingDelete()
{
    return QStringLiteral("탈퇴예약");
}

// The list card.
inline QString loading()
{
    return QStringLiteral("불러오는 중…");
}
inline QString peopleSuffix()
{
    // A counter for people that follows the number directly, as in "12명".
    return QStringLiteral("명");
}
inline QString colAccount()
{
    // ColumnHeads shows the four captions in this order, followed by an empty one.
    return QStringLiteral("계정");
}
inline QString colMembership()
{
    return QStringLiteral("멤버십");
}
inline QString colJoined()
{
    return QStringLiteral("가입");
}
inline QString colCloud()
{
    return QStringLiteral("클라우드");
}
inline QString noResults()
{
    return QStringLiteral("결과가 없습니다.");
}
inline QString pickUser()
{
    return QStringLiteral("좌측 목록에서 사용자를 선택하세요.");
}
inline QString retry()
{
    return QStringLiteral("다시 시도");
}

// The row's fallbacks and badges.
inline QString trialPlan()
{
    return QStringLiteral("체험");
}
inline QString noStatus()
{
    // Unlike its neighbours, this is a lower-case English word.
    return QStringLiteral("none");
}
inline QString badgeFailedPay()
{
    return QStringLiteral("결제실패");
}
inline QString badgeRefund()
{
    return QStringLiteral("환불");
}
inline QString badgeDeletion()
{
    return QStringLiteral("탈퇴예약");
}

// Failures of a load.
inline QString denied()
{
    // Chosen by AdminDirectory::humanizeError() for code 42501 or a text with "forbidden"; it asks
    // the administrator to sign in again.
    return QStringLiteral("관리자 권한이 거부되었습니다. 다시 로그인 후 시도하세요.");
}
inline QString slow()
{
    // Serves two cases in AdminDirectory: a load that ends without an answer and an error text
    // naming TimeoutException.
    return QStringLiteral("서버 응답 지연. 네트워크를 확인하세요.");
}
inline QString badAnswer()
{
    // Stands for an answer that isn't an array of objects, and for a thrown value that isn't a
    // standard exception.
    return QStringLiteral("사용자 목록을 읽지 못했습니다.");
}
inline QString failed()
{
    return QStringLiteral("사용자 목록을 불러오지 못했습니다.");
}
inline QString unreachable()
{
    return QStringLiteral("서버에 연결하지 못했습니다. 네트워크 연결을 확인하세요.");
}

// The detail pane: section titles, row labels and value words.
namespace detail {
// These are narrow strings, so they need a conversion such as u() before they join a QString, as
// withDate() does.
inline constexpr char kAccount[] = "계정";
inline constexpr char kUserId[] = "user_id";
inline constexpr char kEmail[] = "이메일";
inline constexpr char kDisplayName[] = "표시 이름";
inline constexpr char kProvider[] = "Provider";
inline constexpr char kJoined[] = "가입";
inline constexpr char kLastSignIn[] = "최근 로그인";
inline constexpr char kEmailConfirmed[] = "이메일 인증";
inline constexpr char kConfirmed[] = "인증";
inline constexpr char kUnconfirmed[] = "미인증";

inline constexpr char kMembership[] = "멤버십 / 결제";
inline constexpr char kPlan[] = "플랜";
inline constexpr char kStatus[] = "상태";
inline constexpr char kBillingProvider[] = "결제수단";
inline constexpr char kStripeId[] = "Stripe ID";
inline constexpr char kPeriod[] = "현재 주기";
inline constexpr char kCycleAnchor[] = "주기 시작 앵커";
inline constexpr char kCancelAtEnd[] = "주기말 해지 예약";
inline constexpr char kCanceledAt[] = "해지 시점";
inline constexpr char kFailedCount[] = "결제 실패 횟수";
inline constexpr char kLastFailed[] = "마지막 결제 실패";
inline constexpr char kRefund[] = "환불 이력";
inline constexpr char kFreeTrial[] = "무료체험 이력";
inline constexpr char kSubscribed[] = "구독 경험";
// Three answer pairs follow, because Korean words the answer by the question: 예/아니오 for plain yes
// or no, 있음/없음 for presence, 받음/안받음 for something received.
inline constexpr char kYes[] = "예";
inline constexpr char kNo[] = "아니오";
inline constexpr char kHas[] = "있음";
inline constexpr char kHasNot[] = "없음";
inline constexpr char kReceived[] = "받음";
inline constexpr char kNotReceived[] = "안받음";

inline constexpr char kUsage[] = "AI 사용량";
// The first two labels speak of time, the next two of a number of notes.
inline constexpr char kFreeTotal[] = "무료 총 시간";
inline constexpr char kFreeUsed[] = "무료 사용 시간";
inline constexpr char kFreeNoteTotal[] = "무료 노트 총 횟수";
inline constexpr char kFreeNoteUsed[] = "무료 노트 사용";

inline constexpr char kCloud[] = "클라우드";
inline constexpr char kUsedOfQuota[] = "사용 / 한도";
inline constexpr char kUsedPercent[] = "사용률";
inline constexpr char kQuotaEnds[] = "quota 만료";
inline constexpr char kRecordings[] = "녹음 파일 수";
inline constexpr char kNotes[] = "AI 노트 수";
inline constexpr char kShareLinks[] = "공유링크";
inline constexpr char kActiveOrbettes[] = "활성 오르베트";

inline constexpr char kOrbette[] = "오르베트";
inline constexpr char kHistory[] = "등록 이력";
inline constexpr char kCurrentGroup[] = "현재 보유 오르베트";
inline constexpr char kNoCurrent[] = "현재 보유 중 오르베트 없음";
inline constexpr char kPastGroup[] = "과거 소유 이력";
inline constexpr char kOwnedByOthers[] = "타인 소유 중";
inline constexpr char kUnused[] = "미사용";
// Names the warranty itself and so can stand alone, while kExpired is the bare word that needs a
// label or a date beside it.
inline constexpr char kWarrantyExpired[] = "보증만료";
inline constexpr char kFirmware[] = "펌웨어";
inline constexpr char kRegistered[] = "등록";
inline constexpr char kBound[] = "연결";
inline constexpr char kWarranty[] = "보증";
inline constexpr char kWarrantyState[] = "보증 상태";
inline constexpr char kActive[] = "활성";
inline constexpr char kExpired[] = "만료";
inline constexpr char kPastOwners[] = "이전 소유자";
inline constexpr char kOwnedPeriod[] = "보유 기간";
inline constexpr char kReleaseReason[] = "해지 사유";
inline constexpr char kOwnedTimes[] = "보유 횟수";
inline constexpr char kServices[] = "AS 이력";
// The colon and space belong to the text, so the value follows directly; the same holds for kCost.
inline constexpr char kTechnician[] = "담당: ";
inline constexpr char kCost[] = "비용: ";

inline constexpr char kLastDevice[] = "마지막 로그인 단말";
inline constexpr char kPlatform[] = "플랫폼";
inline constexpr char kModel[] = "모델";
inline constexpr char kLastSeen[] = "마지막 접속";

inline constexpr char kDeletion[] = "탈퇴 예약";
inline constexpr char kDeletionAt[] = "예정 시각";
inline constexpr char kDaysLeft[] = "남은 일수";

// Units behind counts, without a space.
inline constexpr char kTimes[] = "회";
// Korean counters depend on what is counted: 개 for things, 명 for people, 대 for machines, 건 for
// cases. Swapping them reads wrong even though the number is right.
inline constexpr char kPieces[] = "개";
inline constexpr char kDays[] = "일";
inline constexpr char kPeople[] = "명";
inline constexpr char kUnits[] = "대";
inline constexpr char kCases[] = "건";

/// "활성 (잔여 30일)".
inline QString activeDaysLeft(qint64 days)
{
    return QStringLiteral("활성 (잔여 %1일)").arg(days);
}
/// "활성 (잔여 12일, 2026.03.01)".
inline QString activeDaysLeftUntil(qint64 days, const QString &date)
{
    // The number goes in first and the date last, so nothing inside the date is taken for a
    // placeholder.
    return QStringLiteral("활성 (잔여 %1일, %2)").arg(days).arg(date);
}
/// "활성 (2026.03.01)", "만료 (2025.01.01)".
inline QString withDate(const char *state, const QString &date)
{
    // Only the bracket part is a pattern; the state word is joined outside arg(), so a percent
    // sign in it would stay as written.
    return u(state) + QStringLiteral(" (%1)").arg(date);
}
} // namespace detail
} // namespace admin_texts
