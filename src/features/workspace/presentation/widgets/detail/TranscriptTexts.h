#pragma once

#include <QString>

// The transcript's sentences, as the user reads them: the editing dialogs, the speaker roster and picker, the line
// list with its search, and the empty transcript.
namespace transcript_texts {

// The editing dialogs.
inline constexpr char kEditTitle[] = "대본 수정";
inline constexpr char kEditHint[] = "수정할 내용을 입력하세요";
inline constexpr char kNewSpeakerTitle[] = "새 화자";
inline constexpr char kNewSpeakerHint[] = "예: 박과장 (비우면 화자 번호로)";
inline constexpr char kRenameTitle[] = "화자 이름";
inline constexpr char kRenameHint[] = "예: 클로드, 김대리 (비우면 원래대로)";
inline constexpr char kCancel[] = "취소";
inline constexpr char kSave[] = "저장";
inline constexpr char kOk[] = "확인";
// An answer that came after the recording's lines (or names) changed under the dialog.
inline QString changedMeanwhile()
{
    return QStringLiteral("녹음 내용이 바뀌어 수정을 저장하지 못했습니다. 다시 시도해 주세요.");
}
/// A speaker made here is this followed by a number.
inline constexpr char kNumberedSpeaker[] = "화자 ";

// The speaker picker.
inline constexpr char kPickerTitle[] = "이 줄의 화자";
inline constexpr char kPickerAdd[] = "＋ 새 화자 추가";
inline constexpr char kPickerCurrent[] = "현재 화자";

// The roster card.
inline constexpr char kRosterTitle[] = "이 녹음의 화자";
inline constexpr char kRosterCountSuffix[] = "명";
inline constexpr char kRosterHint[] = "· 탭=필터, 연필=이름변경";
inline constexpr char kAddSpeakerChip[] = "＋ 새 화자";
inline constexpr char kRenameSpeaker[] = "이름 변경";

// The line list and its search.
inline constexpr char kSearchButton[] = "대본 검색";
inline constexpr char kSearchHint[] = "대본에서 찾기";
inline constexpr char kNoHit[] = "없음";
inline constexpr char kPrevious[] = "이전";
inline constexpr char kNext[] = "다음";
inline constexpr char kCloseSearch[] = "닫기";
inline constexpr char kNothingToShow[] = "표시할 대화가 없습니다";
inline constexpr char kEditLine[] = "수정";
inline constexpr char kDeleteLine[] = "삭제";
inline constexpr char kUndoMerge[] = "되돌리기";
inline constexpr char kUndoMergeTip[] = "합치기 취소 — 이 줄을 다시 둘로 나눕니다";
inline constexpr char kMergeHere[] = "여기에 합치기";

} // namespace transcript_texts
