#pragma once

#include <QString>

// The recording detail pane's sentences, as the user reads them.
namespace detail_texts {
inline constexpr char kNoRecording[] =
    "왼쪽 녹음함에서 클라우드 녹음을 선택하면 재생과 AI 결과가 표시됩니다.";
inline constexpr char kAiLoadFailed[] = "AI 결과를 불러오지 못했습니다.";
inline constexpr char kRetry[] = "다시 시도";
inline constexpr char kNoTranscript[] = "표시할 대본이 없습니다.";
inline constexpr char kNoAiResult[] = "이 녹음에는 아직 AI 결과가 없습니다.";

// The info row.
inline constexpr char kRecordedAt[] = "녹음";
inline constexpr char kUploadedAt[] = "전송";
inline constexpr char kSize[] = "크기";
inline constexpr char kInfoSeparator[] = "·";

// The player strip.
inline constexpr char kUnknownDuration[] = "--:--";
inline constexpr char kSpeed[] = "1.0x";
inline constexpr char kPlay[] = "재생";
inline constexpr char kPause[] = "일시정지";
inline constexpr char kPreparingAudio[] = "오디오 준비 중";
inline constexpr char kWaveform[] = "재생 위치";

// The footer.
inline constexpr char kSaveReport[] = "보고서 저장";
inline constexpr char kSavingReport[] = "보고서 준비 중";
inline constexpr char kShare[] = "공유";
inline constexpr char kShareSeparator[] = " · ";

// The report and the deletion from the footer.
inline constexpr char kReportSaved[] = "PDF를 저장했습니다.";
inline constexpr char kReportFailed[] = "보고서를 저장하지 못했습니다.";
inline constexpr char kReportNothing[] = "아직 이 녹음의 전사·요약·마인드맵 결과가 없습니다.";
inline constexpr char kDeleteRecording[] = "삭제";
inline constexpr char kOk[] = "확인";
/// The waveform's value as a screen reader reads it: "00:45 / 03:31".
inline QString reading(const QString &position, const QString &duration)
{
    return position + QStringLiteral(" / ") + duration;
}
} // namespace detail_texts
