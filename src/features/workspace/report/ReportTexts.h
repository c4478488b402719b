/*
 * Gathers the wording as compile-time constants; being inline, each has a single definition
 * however many source files include the header.
 */
#pragma once

// The Korean sentences of reports: the export's errors and the report dialog. UTF-8; word them with u().
namespace report_texts {

inline constexpr char kNotHttps[] = "HTTPS 가 아닌 서버 요청은 차단됩니다.";
// The HTTP status goes between this and kServerErrorClose, so 500 reads "서버 오류 (500)".
inline constexpr char kServerErrorOpen[] = "서버 오류 (";
inline constexpr char kServerErrorClose[] = ")";
// Used when the server answers 200 but the body does not begin like the requested format.
inline constexpr char kExportFailed[] = "보고서를 만들지 못했습니다. 잠시 후 다시 시도해 주세요.";
// sanitize() returns this without cleaning it again, so it must hold no character that is
// forbidden in a file name.
inline constexpr char kDefaultFileName[] = "보고서";

inline constexpr char kDialogTitle[] = "보고서 저장";
inline constexpr char kTemplatesCaption[] = "서식";
inline constexpr char kContentCaption[] = "포함할 내용";
inline constexpr char kSummary[] = "요약";
inline constexpr char kMindmap[] = "마인드맵";
inline constexpr char kTranscript[] = "대본";
inline constexpr char kTimestamp[] = "시간 표시";
inline constexpr char kSpeaker[] = "화자 표시";
inline constexpr char kFormatPdf[] = "PDF";
inline constexpr char kFormatDocx[] = "DOCX";
inline constexpr char kFormatWeb[] = "웹으로 보내기";
inline constexpr char kNoContentHint[] = "넣을 내용을 하나 이상 골라 주세요.";
inline constexpr char kCancel[] = "취소";
inline constexpr char kSave[] = "저장";
inline constexpr char kMakeLink[] = "링크 만들기";
inline constexpr char kZoom[] = "크게 보기";
inline constexpr char kPreviewCloseHint[] = "아무 곳이나 누르면 닫힙니다";
inline constexpr char kPreviewSeparator[] = "   ·   ";

} // namespace report_texts
