#pragma once

#include "core/Utf8.h"

#include <QString>

// The Korean texts of summary regeneration's screens: the template picker.
namespace regenerate_texts {

inline QString pickerTitle() { return u("요약 서식"); }
inline QString pickerSubtitle() { return u("녹음 성격에 맞는 서식을 고르세요"); }
inline QString pickerBasic() { return u("기본 (자동)"); }
inline QString pickerEmpty() { return u("목록을 불러오지 못했습니다.\n기본으로 두면 AI 가 알맞게 정리합니다."); }
inline QString pickerBarrier() { return u("닫기"); }

} // namespace regenerate_texts
