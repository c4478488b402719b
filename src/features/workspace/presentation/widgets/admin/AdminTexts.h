#pragma once

#include <QString>

// The administrators' directory's sentences, as the user reads them.
namespace admin_texts {
inline QString all() { return QStringLiteral("전체"); }
inline QString paid() { return QStringLiteral("유료"); }
inline QString failedPay() { return QStringLiteral("결제실패"); }
inline QString refunded() { return QStringLiteral("환불기록"); }
inline QString pendingDelete() { return QStringLiteral("탈퇴예약"); }
inline QString denied() { return QStringLiteral("관리자 권한이 거부되었습니다. 다시 로그인 후 시도하세요."); }
inline QString slow() { return QStringLiteral("서버 응답 지연. 네트워크를 확인하세요."); }
inline QString badAnswer() { return QStringLiteral("사용자 목록을 읽지 못했습니다."); }
} // namespace admin_texts
