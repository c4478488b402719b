/*
 * Answers the maker API's request for its summary templates with a fixed demo list. The handler
 * first checks the request's signature, then parses the JSON text built into the program and puts
 * it under "templates". It reads and changes no data in the state itself, so the list is the same
 * for each accepted request.
 */
#include "makerapi/MakerApiRegistry.h"
#include "makerapi/MakerSignature.h"

namespace devbackend {

namespace {

// The demo list: categories of different sizes (the picker sorts them by count) and one template without a
// category.
constexpr char kTemplates[] = R"([
  {"id": "meeting_minutes", "label": "회의록", "description": "안건, 결정 사항, 할 일을 정리합니다", "category_id": "meeting", "category_label": "회의"},
  {"id": "weekly_sync", "label": "주간 회의", "description": "지난주 진행과 이번 주 계획을 나눕니다", "category_id": "meeting", "category_label": "회의"},
  {"id": "decision_log", "label": "의사결정 기록", "description": "결정과 그 이유를 남깁니다", "category_id": "meeting", "category_label": "회의"},
  {"id": "lecture_notes", "label": "강의 노트", "description": "핵심 개념과 예시를 정리합니다", "category_id": "study", "category_label": "강의·학습"},
  {"id": "study_review", "label": "복습 요약", "description": "", "category_id": "study", "category_label": "강의·학습"},
  {"id": "interview", "label": "인터뷰", "description": "질문과 답변을 주제별로 묶습니다", "category_id": "interview", "category_label": "인터뷰"},
  {"id": "customer_call", "label": "고객 상담", "description": "요청, 문제, 후속 조치를 정리합니다", "category_id": "interview", "category_label": "인터뷰"},
  {"id": "free_memo", "label": "자유 메모", "description": "형식 없이 흐름대로 요약합니다", "category_id": "", "category_label": ""}
])";

const MakerApiRegistry::Registration kSummaryTemplates{"GET", "/summary_templates", [](HandlerContext &ctx) {
    // A refusal becomes the answer at once; an empty result lets the request through.
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    // The parse result is dereferenced directly, so kTemplates has to stay valid JSON after an
    // edit.
    return HandlerResult::ok(Json{{"templates", *parseJson(QByteArray(kTemplates))}});
}};

} // namespace

} // namespace devbackend
