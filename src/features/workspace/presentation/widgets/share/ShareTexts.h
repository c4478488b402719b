#pragma once

#include <QString>

// The shares section's sentences and labels, as the user reads them.
namespace share_texts {
inline QString heading() { return QStringLiteral("공유함"); }
inline QString headingLine()
{
    return QStringLiteral("녹음과 AI 노트의 외부 공유 링크를 만들고, 만료일과 공개 범위를 관리합니다.");
}

// The list.
inline QString listTitle() { return QStringLiteral("공유 링크"); }
inline QString listLoading() { return QStringLiteral("공유 링크를 불러오는 중입니다."); }
inline QString listEmpty() { return QStringLiteral("아직 생성된 공유 링크가 없습니다."); }
inline QString listFailed() { return QStringLiteral("공유 링크를 불러오지 못했습니다."); }
inline QString separator() { return QStringLiteral(" · "); }

// The detail.
inline QString detailHint() { return QStringLiteral("공유 링크를 선택하면 공개 범위와 주소를 확인할 수 있습니다."); }
inline QString waiting() { return QStringLiteral("생성 대기"); }
inline QString itemBox() { return QStringLiteral("공유할 항목"); }
inline QString infoBox() { return QStringLiteral("공유 정보"); }
inline QString addressBox() { return QStringLiteral("공유 주소"); }
inline QString target() { return QStringLiteral("대상: "); }
inline QString reportTarget() { return QStringLiteral("대상: 보고서 · "); }
inline QString scopeLine() { return QStringLiteral("공개 범위: "); }
inline QString expiryLine() { return QStringLiteral("만료일: "); }
inline QString createdLine() { return QStringLiteral("생성일: "); }
inline QString addressPending() { return QStringLiteral("오른쪽에서 공유 링크 만들기를 누르면 주소가 생성됩니다."); }
inline QString pendingFoot() { return QStringLiteral("새 링크를 만들기 전까지 기존 공유 링크와 섞이지 않습니다."); }
inline QString copy() { return QStringLiteral("링크 복사"); }
inline QString stop() { return QStringLiteral("공유 중지"); }
inline QString shareAgain() { return QStringLiteral("다시 공유"); }
inline QString remove() { return QStringLiteral("삭제"); }
inline QString unlimited() { return QStringLiteral("무기한"); }

// The create panel.
inline QString createTitle() { return QStringLiteral("새 공유 만들기"); }
inline QString chooseFirst() { return QStringLiteral("녹음함 또는 AI 노트에서 공유할 항목을 먼저 선택하세요."); }
inline QString report() { return QStringLiteral("보고서"); }
inline QString voice() { return QStringLiteral("음성"); }
inline QString scopeField() { return QStringLiteral("공개 범위"); }
inline QString expiryField() { return QStringLiteral("만료일"); }
inline QString create() { return QStringLiteral("공유 링크 만들기"); }
inline QString createReport() { return QStringLiteral("보고서 공유 링크 만들기"); }
inline QString creating() { return QStringLiteral("공유 링크 생성 중"); }
inline QString creatingReport() { return QStringLiteral("보고서 링크 만드는 중"); }

// Dialogs.
inline QString ok() { return QStringLiteral("확인"); }
inline QString cancel() { return QStringLiteral("취소"); }
inline QString created() { return QStringLiteral("공유 링크를 만들었습니다."); }
inline QString createdText() { return QStringLiteral("링크를 클립보드에 복사했습니다."); }
inline QString createFailed() { return QStringLiteral("공유 링크를 만들지 못했습니다."); }
inline QString sharedAgain() { return QStringLiteral("다시 공유했습니다."); }
inline QString sharedAgainText() { return QStringLiteral("새 링크를 클립보드에 복사했습니다."); }
inline QString shareAgainFailed() { return QStringLiteral("다시 공유하지 못했습니다."); }
inline QString stopFailed() { return QStringLiteral("공유를 중지하지 못했습니다."); }
inline QString deleteTitle() { return QStringLiteral("공유 링크 삭제"); }
inline QString deleteQuestion() { return QStringLiteral(" 공유 링크를 삭제할까요?"); }
inline QString deleteFailed() { return QStringLiteral("공유 링크를 삭제하지 못했습니다."); }
inline QString copied() { return QStringLiteral("링크를 복사했습니다."); }
inline QString tryLater() { return QStringLiteral("잠시 후 다시 시도해 주세요."); }
} // namespace share_texts
