/*
 * Supplies DesktopAppGate with the fixed Korean wording for its forced-update card, its notice
 * dialog and its optional update offer.
 */
#pragma once

#include <QString>

// The release gate's sentences, as the user reads them.
namespace gate_texts {
inline QString forcedTitle() { return QStringLiteral("업데이트가 필요합니다"); }
inline QString forcedBody() { return QStringLiteral("더 이상 사용할 수 없는 버전입니다.\n최신 버전을 받아 다시 실행해 주세요."); }
inline QString download() { return QStringLiteral("최신 버전 다운로드"); }
// Heads the notice only when the rules bring a body but a missing or empty title.
inline QString noticeTitle() { return QStringLiteral("공지"); }
inline QString ok() { return QStringLiteral("확인"); }
inline QString offerTitle() { return QStringLiteral("새 버전이 있어요"); }
inline QString offerBody() { return QStringLiteral("새 버전이 출시되었습니다. 지금 업데이트해 주세요."); }
// Answers false, the same result as closing the offer without an answer.
inline QString later() { return QStringLiteral("나중에"); }
inline QString getNow() { return QStringLiteral("지금 받기"); }
} // namespace gate_texts
