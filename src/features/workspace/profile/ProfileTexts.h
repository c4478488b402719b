/*
 * Supplies the fixed Korean texts for the profile dialog and the account labels, each built anew
 * as a QString by a small inline function.
 */
#pragma once

#include <QString>

// The account profile's sentences: the profile edit dialog and the labels of the signed-in user.
namespace profile_texts {
inline QString changePicture() { return QStringLiteral("사진 변경"); }
inline QString title() { return QStringLiteral("프로필 편집"); }
inline QString name() { return QStringLiteral("이름"); }
inline QString cancel() { return QStringLiteral("취소"); }
inline QString save() { return QStringLiteral("저장"); }
// On the save button for as long as m_saving holds, which includes the wait for an upload.
inline QString saving() { return QStringLiteral("저장 중..."); }
inline QString enterName() { return QStringLiteral("이름을 입력해주세요."); }
inline QString uploadFailed() { return QStringLiteral("프로필 사진을 업로드하지 못했습니다."); }
inline QString saveFailed() { return QStringLiteral("프로필을 저장하지 못했습니다."); }
// The last resort of fromUser, when no source gives a name.
inline QString defaultName() { return QStringLiteral("벨모라 사용자"); }
// Stands for a missing or empty provider, not for an unknown one.
inline QString providerBackend() { return QStringLiteral("Supabase 로그인"); }
inline QString providerGoogle() { return QStringLiteral("Google 로그인"); }
inline QString providerApple() { return QStringLiteral("Apple 로그인"); }
inline QString providerEmail() { return QStringLiteral("Email 로그인"); }
} // namespace profile_texts
