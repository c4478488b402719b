#pragma once

#include "core/Utf8.h"

#include <QString>

// The Korean texts of summary regeneration's screens: the template picker, the bar, the confirmation and the
// failure.
namespace regenerate_texts {

inline QString pickerTitle() { return u("요약 서식"); }
inline QString pickerSubtitle() { return u("녹음 성격에 맞는 서식을 고르세요"); }
inline QString pickerBasic() { return u("기본 (자동)"); }
inline QString pickerEmpty() { return u("목록을 불러오지 못했습니다.\n기본으로 두면 AI 가 알맞게 정리합니다."); }
inline QString pickerBarrier() { return u("닫기"); }

// The regenerate bar over the summary and the mind map.
inline QString barHint() { return u("대본을 고쳤다면 요약·마인드맵을 새로 만들 수 있어요."); }
inline QString barRunning(int percent) { return u("요약을 다시 만드는 중… ") + QString::number(percent) + QLatin1Char('%'); }
inline QString barRegenerate() { return u("재생성"); }
inline QString barCancel() { return u("취소"); }
inline QString chipCaption() { return u("서식"); }
inline QString chipBasic() { return u("기본"); }
inline QString switchedNotice(const QString &label)
{
    return u("\u2018") + label + u("\u2019 서식으로 요청하셨는데 내용과 맞지 않아 알맞은 구성으로 정리했습니다.");
}

// The confirmation before a run and the failure after one.
inline QString confirmTitle() { return u("요약을 다시 만들까요?"); }
inline QString confirmText() { return u("수정한 대본 기준으로 새로 생성됩니다.\n기존 요약은 대체돼요."); }
inline QString confirmNo() { return u("닫기"); }
inline QString confirmYes() { return u("다시 만들기"); }
inline QString failedTitle() { return u("재생성 실패"); }
inline QString failedOk() { return u("확인"); }
inline QString failedGeneral() { return u("요약을 다시 만들지 못했어요.\n잠시 후 다시 시도해 주세요."); }
/// The service's own wordings that say nothing the user can act on.
inline QString requestRefusedPrefix() { return u("요약 재생성 요청 실패"); }
inline QString jobPrefix() { return u("요약 재생성 작업"); }
/// A finished job without a summary (the service fails it with this sentence too).
inline QString noResult() { return u("요약 재생성 결과를 받지 못했습니다."); }

} // namespace regenerate_texts
