#pragma once

#include <QString>

// The UI kit's own words: the Hangul warning of password fields and the tooltips and accessible names of its
// buttons.
namespace widget_texts {
inline QString back() { return QStringLiteral("뒤로"); }
inline QString close() { return QStringLiteral("닫기"); }
inline QString hangulWarning() { return QStringLiteral("한글로 입력되고 있습니다. 한/영 키를 눌러 영문으로 바꿔 주세요."); }
inline QString showPassword() { return QStringLiteral("비밀번호 보기"); }
inline QString hidePassword() { return QStringLiteral("비밀번호 가리기"); }
} // namespace widget_texts
