/*
 * Holds the user-visible wording as UTF-8 char arrays, some of them whole sentences and others
 * pieces that code joins around a value. Pieces carry their own spaces and quotes, so the joining
 * code adds none.
 */
#pragma once

// The Korean sentences of related-information suggestions. UTF-8; word them with u().
namespace suggestion_texts {

inline constexpr char kTooMany[] = "요청이 많습니다. 잠시 후 다시 시도해 주세요.";
inline constexpr char kLoadFailed[] = "정보를 불러오지 못했습니다.";
inline constexpr char kTooSlow[] = "응답이 늦습니다. 다시 시도해 주세요.";
inline constexpr char kNoResults[] = "결과가 없습니다.";

inline constexpr char kSectionTitle[] = "관련 정보";
// Encloses the number of hidden items: 5 gives "더 보기 (5개)".
inline constexpr char kMoreOpen[] = "더 보기 (";
inline constexpr char kMoreClose[] = "개)";
inline constexpr char kSourcePrefix[] = "출처: ";
inline constexpr char kActorsPrefix[] = "출연 ";
inline constexpr char kDetails[] = "자세히";
inline constexpr char kNoRouteLine1[] = "대중교통으로 갈 수 있는 경로가 없습니다.";
inline constexpr char kNoRouteLine2[] = "항공편·선박 등 다른 교통편을 확인해 주세요.";
inline constexpr char kFindOnMap[] = "카카오맵에서 직접 찾기";
inline constexpr char kShowRoute[] = "카카오맵에서 경로 보기";
inline constexpr char kRouteTotal[] = "전체";
inline constexpr char kRouteSubway[] = "지하철";
inline constexpr char kRouteBus[] = "버스";
inline constexpr char kRouteTransfer[] = "환승";
inline constexpr char kWon[] = " 원";
// The date label of the rates goes between these two, each bringing its own space.
inline constexpr char kStaleOpen[] = "오늘은 휴장일입니다. ";
inline constexpr char kStaleClose[] = " 매매기준율 기준입니다.";
// Opens both kNoResultsForClose and kSearchWithClose, so a different quote mark must change in all
// three.
inline constexpr char kNoResultsForOpen[] = "'";
inline constexpr char kNoResultsForClose[] = "' 검색 결과가 없습니다.";
inline constexpr char kDidYouMean[] = "혹시 이것을 찾으세요?";
inline constexpr char kSearchWithClose[] = "' 로 검색";
inline constexpr char kArrow[] = " → ";
inline constexpr char kClose[] = "닫기";

} // namespace suggestion_texts
