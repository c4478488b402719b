#pragma once

#include "core/Utf8.h"

#include <QString>

// The workspace screen's sentences, as the user reads them.
namespace workspace_texts {
inline constexpr char kSignOut[] = "로그아웃";
inline QString signOut() { return u(kSignOut); }

// Sections, as the sidebar names them.
inline constexpr char kRecordings[] = "녹음함";
inline constexpr char kAiNotes[] = "AI 노트";
inline constexpr char kShares[] = "공유함";
inline constexpr char kSettings[] = "설정";
inline constexpr char kAiConnect[] = "AI 챗봇 연동";
inline constexpr char kAdmin[] = "관리자";
inline constexpr char kAdminDivider[] = "ADMIN";
inline constexpr char kEditProfile[] = "프로필 변경";

// The recordings section until its list and detail pane stand.
inline constexpr char kRecordingsLoading[] = "녹음을 불러오는 중입니다.";
inline constexpr char kNoRecordings[] = "클라우드에 저장된 녹음이 없습니다.";
inline constexpr char kDelete[] = "삭제";

// The kick notice.
inline constexpr char kKickedTitle[] = "다른 기기에서 로그인했습니다";
inline constexpr char kKickedText[] = "같은 계정으로 다른 컴퓨터에서 로그인해 이 기기의 연결이 끊어졌습니다.\n"
                                      "계속 사용하시려면 다시 로그인해 주세요.";
inline constexpr char kOk[] = "확인";

// Deleting a recording.
inline constexpr char kDeleteTitle[] = "클라우드 녹음 삭제";
inline constexpr char kDeleteQuestion[] = " 녹음을 삭제할까요?\n삭제하면 데스크톱 클라우드 목록에서 사라집니다.";
inline constexpr char kCancel[] = "취소";
inline constexpr char kDeleteFailed[] = "삭제 실패";
inline constexpr char kDeleteFailedText[] = "녹음을 삭제하지 못했습니다. 잠시 후 다시 시도해주세요.";
inline constexpr char kNoConnection[] = "네트워크 연결을 확인해주세요.";
} // namespace workspace_texts
