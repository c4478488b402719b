#pragma once

#include <QString>

// The sentences of a recording's AI-result views: the summary, the mind map and their empty states.
namespace ai_result_texts {
inline QString transcriptEmptyTitle() { return QStringLiteral("전사 결과가 없습니다."); }
inline QString transcriptEmptyHint()
{
    return QStringLiteral("모바일 앱에서 AI 작업을 완료한 뒤 클라우드로 보내면 재생 위치에 맞춰 문장이 강조됩니다.");
}
inline QString summaryEmptyTitle() { return QStringLiteral("요약 결과가 없습니다."); }
inline QString summaryEmptyHint() { return QStringLiteral("AI 요약이 연결되면 핵심 요약과 결정 사항을 이 영역에서 확인합니다."); }
inline QString mindmapEmptyTitle() { return QStringLiteral("마인드맵 결과가 없습니다."); }
inline QString mindmapEmptyHint()
{
    return QStringLiteral("마인드맵 이미지 또는 노드 데이터가 연결되면 확대해서 볼 수 있게 표시합니다.");
}
inline QString imageFailedTitle() { return QStringLiteral("마인드맵을 표시하지 못했습니다."); }
inline QString imageFailedHint() { return QStringLiteral("마인드맵 이미지 데이터를 다시 전송해주세요."); }

inline QString mindmapNothing() { return QStringLiteral("마인드맵 내용이 없습니다."); }
inline QString branchNothing() { return QStringLiteral("내용이 없습니다."); }
inline QString collapseAll() { return QStringLiteral("모두 접기"); }
inline QString expandAll() { return QStringLiteral("모두 펼치기"); }
/// After the last branch card, when the result held more branches than are read.
inline QString branchesLeftOut(qsizetype count) { return QStringLiteral("외 %1개").arg(count); }
/// Over a list the result held more of than is read (and over the disabled edits and "재생성" it keeps from
/// saving the shortened list).
inline QString resultCut() { return QStringLiteral("AI 결과가 너무 커서 일부만 표시합니다."); }
inline QString structureForm() { return QStringLiteral("구조"); }
inline QString pictureForm() { return QStringLiteral("이미지"); }
inline QString fullscreen() { return QStringLiteral("전체 화면"); }
inline QString mindmapPicture() { return QStringLiteral("마인드맵 이미지"); }
/// A check row's progress badge: done of total, done first ("2/5").
inline QString progress(int done, int total) { return QStringLiteral("%1/%2").arg(done).arg(total); }
inline QString keywordChip(const QString &keyword) { return QLatin1Char('#') + keyword; }

// The tabs over the pane's AI results, in their order.
inline QString tabTranscript() { return QStringLiteral("전사"); }
inline QString tabSummary() { return QStringLiteral("요약"); }
inline QString tabMindmap() { return QStringLiteral("마인드맵"); }

// The expanded recording book.
inline QString bookOpen() { return QStringLiteral("크게 보기"); }
inline QString bookClose() { return QStringLiteral("닫기"); }
inline QString bookTranscriptHeading() { return QStringLiteral("재생과 전사"); }
inline QString bookTranscriptSubtitle() { return QStringLiteral("재생 위치에 맞춰 전사 문장이 강조됩니다."); }
inline QString bookResultHeading() { return QStringLiteral("요약과 마인드맵"); }
inline QString bookResultSubtitle() { return QStringLiteral("AI 결과를 큰 화면에서 함께 확인합니다."); }
} // namespace ai_result_texts
