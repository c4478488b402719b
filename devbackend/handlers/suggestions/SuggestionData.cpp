/*
 * Answers the two suggestion calls from fixed demo tables. extract matches a text against the cue
 * table, and each match carries an action and a query that a caller can send back to resolve.
 * resolve picks a builder by action and puts its result under items, route, weather or fx. The
 * queries in the cue table must fit what the builders look for: places searches for certain words,
 * and route splits at a vertical bar. Nothing is stored between calls, and the builders that
 * depend on the day take it as an argument.
 */
#include "suggestions/SuggestionData.h"

#include <QStringList>
#include <QUrl>

namespace devbackend::suggestion_data {

namespace {

// Holds plain pointers to string literals, which lets the table be constexpr; extract decodes the
// word as UTF-8 before it searches.
struct Cue
{
    const char *word;    // found in the text
    // Used twice: resolve branches on it, and extract also sends it as the icon.
    const char *action;
    const char *label;
    // Must suit the action's builder; a route needs both ends in one string, as in "성수역|강남역".
    const char *query;
};

// One row per thing worth looking up; a text that names the word gets the suggestion once.
constexpr Cue kCues[] = {
    {"성수", "place", "성수동 카페 둘러보기", "성수동 카페"},
    {"성수", "route", "성수역에서 강남역 가는 길", "성수역|강남역"},
    {"제주", "weather", "제주 날씨", "제주"},
    {"제주", "route", "김포공항에서 제주공항 가는 길", "김포공항|제주공항"},
    {"서귀포", "place", "서귀포 숙소", "서귀포 숙소"},
    {"항공권", "fx", "오늘의 환율", "환율"},
    {"여행", "tour", "제주 가볼 만한 곳", "제주 관광지"},
    {"마케팅", "book", "마케팅 기초 도서", "마케팅 기초"},
    {"강의", "video", "시장 세분화 강의 영상", "시장 세분화"},
    {"병원", "place", "가까운 수면 클리닉", "수면 클리닉"},
    {"출시", "wiki", "보도 자료 작성법", "보도 자료"},
    {"영화", "movie", "이번 주 개봉 영화", "개봉 영화"},
    {"회의", "wiki", "회의록 잘 쓰는 법", "회의록"},
};

// Builds one place row with every key present: a place without a phone or link passes "", not a
// null pointer. Distance is the same text for all rows, so their order says nothing about
// nearness.
Json item(const char *name, const char *category, const char *address, const char *phone, const char *url)
{
    return Json{{"name", name}, {"category", category}, {"address", address}, {"phone", phone}, {"url", url},
                {"thumbnail", ""}, {"source", "카카오맵"}, {"distance", "350"}};
}

// Picks a list by the first word found in the query, so one that holds both "카페" and "숙소" gets the
// cafes. A query with none of the four words returns an empty array, which is what makes resolve
// add a proposal.
Json places(const QString &query)
{
    Json items = Json::array();
    if (query.contains(QStringLiteral("카페"))) {
        // Seven, so the sheet shows five and "더 보기 (2개)". The real API still sends some links as http.
        items.push_back(item("어니언 성수", "카페 > 베이커리", "서울 성동구 아차산로9길 8", "02-1644-1941", "http://place.map.kakao.com/1001"));
        items.push_back(item("대림창고", "카페 > 갤러리카페", "서울 성동구 성수이로 78", "02-499-9669", "https://place.map.kakao.com/1002"));
        items.push_back(item("자그마치", "카페", "서울 성동구 성수이로 88", "", "https://place.map.kakao.com/1003"));
        items.push_back(item("블루보틀 성수", "카페 > 커피전문점", "서울 성동구 아차산로 7", "", "https://place.map.kakao.com/1004"));
        items.push_back(item("센터커피", "카페 > 커피전문점", "서울 성동구 서울숲2길 28-11", "070-4204-0628", ""));
        items.push_back(item("카페 포제", "카페", "서울 성동구 연무장길 46", "", "https://place.map.kakao.com/1006"));
        items.push_back(item("성수 베이킹 스튜디오", "카페 > 디저트", "서울 성동구 성수일로 12", "02-462-1234", "https://place.map.kakao.com/1007"));
    } else if (query.contains(QStringLiteral("숙소"))) {
        items.push_back(item("서귀포 칼 호텔", "숙박 > 호텔", "제주 서귀포시 칠십리로 242", "064-733-2001", "https://place.map.kakao.com/2001"));
        items.push_back(item("올레 게스트하우스", "숙박 > 게스트하우스", "제주 서귀포시 중앙로 41", "064-762-5000", "https://place.map.kakao.com/2002"));
    } else if (query.contains(QStringLiteral("클리닉"))) {
        items.push_back(item("편안한 수면의원", "병원 > 신경과", "서울 강남구 테헤란로 152", "02-555-0123", "https://place.map.kakao.com/3001"));
    } else if (query.contains(QStringLiteral("관광"))) {
        items.push_back(item("성산일출봉", "관광 > 자연명소", "제주 서귀포시 성산읍 일출로 284-12", "064-783-0959", "https://place.map.kakao.com/4001"));
        items.push_back(item("천지연폭포", "관광 > 폭포", "제주 서귀포시 남성중로 2-15", "064-733-1528", "https://place.map.kakao.com/4002"));
        // item() has already filled in the map service as the source, so the tourist rows are
        // relabelled after they are built.
        for (Json &i : items)
            i["source"] = "한국관광공사";
    }
    return items;
}

// The two rows differ in shape on purpose of variety: the second has an empty "authors" with the
// name under "author", and no publisher, thumbnail or contents, so a client must cope with absent
// keys.
Json books()
{
    return Json::array({
        Json{{"title", "마케팅 기초 이론"}, {"authors", "김지훈, 이수민"}, {"publisher", "한빛비즈"}, {"url", "http://books.example.kr/1"},
             {"thumbnail", ""}, {"source", "카카오 책"}, {"contents", "시장 세분화와 포지셔닝의 기본"}},
        Json{{"title", "고객을 읽는 법"}, {"authors", ""}, {"author", "박서연"}, {"url", "https://books.example.kr/2"},
             {"source", "카카오 책"}},
    });
}

// The second film has no "actors" key at all, unlike the first.
Json movies()
{
    return Json::array({
        Json{{"title", "겨울 바다"}, {"year", "2026"}, {"nation", "한국"}, {"genre", "드라마"}, {"runtime", "118"},
             {"grade", "12세이상관람가"}, {"open_date", "2026-12-10"}, {"actors", "김하늘, 이준호"},
             {"url", "https://movie.example.kr/1"}, {"source", "영화진흥위원회"}},
        Json{{"title", "마지막 기차"}, {"year", "2026"}, {"nation", "한국"}, {"genre", "스릴러"}, {"runtime", "104"},
             {"grade", "15세이상관람가"}, {"open_date", "2026-12-17"}, {"url", "https://movie.example.kr/2"},
             {"source", "영화진흥위원회"}},
    });
}

// Echoes any query into a single page, so wiki and video lookups always have a result. The title
// and contents keep the query as typed, while the link needs it percent-encoded because it may
// hold Korean letters or spaces.
Json pages(const QString &query)
{
    return Json::array({Json{{"title", toStd(query) + " - 위키백과"}, {"contents", toStd(query) + "에 관한 문서입니다."},
                             {"url", "https://ko.wikipedia.org/wiki/" + QUrl::toPercentEncoding(query).toStdString()},
                             {"source", "위키백과"}}});
}

// Splits the query at the bar: "성수역|강남역" gives origin "성수역" and destination "강남역". value() returns
// an empty string for a missing part, so a query without a bar yields an empty destination and no
// out-of-range access.
Json route(const QString &query)
{
    const QStringList ends = query.split(QLatin1Char('|'));
    const std::string origin = toStd(ends.value(0));
    const std::string destination = toStd(ends.value(1));
    // The link as a map service sends it: its place names percent-encoded (a name may hold a space).
    const auto encoded = [](const QString &name) { return QUrl::toPercentEncoding(name).toStdString(); };
    // A query that names "제주" gets zero for every count, the case of a trip with no bus or subway
    // path. Elsewhere the total must stay the sum of its parts: 2 + 3 + 1 = 6.
    const bool island = query.contains(QStringLiteral("제주"));
    return Json{
        {"origin", origin},
        {"destination", destination},
        {"total", island ? 0 : 6},
        {"bus", island ? 0 : 2},
        {"subway", island ? 0 : 3},
        {"bus_and_subway", island ? 0 : 1},
        {"landing_url", "http://map.kakao.com/?sName=" + encoded(ends.value(0)) + "&eName=" + encoded(ends.value(1))}};
}

// Makes six days starting with today itself; both text tables need one entry per day, so a longer
// loop needs longer tables. Temperatures are sent as text and rise by a degree a day, from "3" and
// "10" to "8" and "15", while "pop" is a number: 70 on the third day, the rainy one, and 20 on the
// others.
Json weather(const QString &place, const QDate &today)
{
    static const char *const kSky[] = {"맑음", "구름많음", "흐림", "맑음", "구름많음", "흐림"};
    static const char *const kPty[] = {"", "", "비", "", "눈", ""};
    Json days = Json::array();
    for (int i = 0; i < 6; ++i)
        days.push_back(Json{{"date", toStd(today.addDays(i).toString(QStringLiteral("yyyyMMdd")))},
                            {"sky", kSky[i]},
                            {"pty", kPty[i]},
                            {"tmin", std::to_string(3 + i)},
                            {"tmax", std::to_string(10 + i)},
                            {"pop", i == 2 ? 70 : 20}});
    return Json{{"place", toStd(place)}, {"base_date", toStd(today.toString(QStringLiteral("yyyyMMdd")))}, {"days", days}};
}

// Rates are text with thousands separators, so a client must strip the comma before it calculates.
// The yen row is quoted per 100, which only its "cur" label tells.
Json rates(const QDate &today)
{
    static const char *const kRates[][3] = {
        {"USD", "미국 달러", "1,384.50"}, {"JPY(100)", "일본 옌", "921.37"}, {"EUR", "유로", "1,502.10"},
        {"CNH", "위안화", "190.42"},      {"GBP", "영국 파운드", "1,752.88"}, {"AUD", "호주 달러", "902.15"},
        {"CAD", "캐나다 달러", "1,001.73"}, {"CHF", "스위스 프랑", "1,560.02"}, {"HKD", "홍콩 달러", "177.94"},
        {"SGD", "싱가포르 달러", "1,027.66"},
    };
    Json items = Json::array();
    for (const auto &rate : kRates)
        items.push_back(Json{{"cur", rate[0]}, {"name", rate[1]}, {"rate", rate[2]}});
    // On a weekend the market is closed and the rates are Friday's.
    const int back = today.dayOfWeek() == 6 ? 1 : today.dayOfWeek() == 7 ? 2 : 0;
    // A Sunday has back = 2, so the base date is two days earlier and is_stale is true; from
    // Monday to Friday back is 0 and the base date is today.
    return Json{{"base_date", toStd(today.addDays(-back).toString(QStringLiteral("yyyyMMdd")))},
                {"is_stale", back > 0},
                {"items", items}};
}

} // namespace

// Walks the table, not the text, so order and number of hits in the text don't matter. A text with
// "성수" gets two suggestions, a place and a route, because two rows share that word; a text with no
// cue gets an empty array.
Json extract(const QString &text)
{
    Json suggestions = Json::array();
    for (const Cue &cue : kCues)
        if (text.contains(QString::fromUtf8(cue.word)))
            suggestions.push_back(Json{{"action", cue.action}, {"label", cue.label}, {"query", cue.query}, {"icon", cue.action}});
    return Json{{"suggestions", suggestions}};
}

// Starts with an empty items array, so that key is present for every action, even those that
// answer under another key. An action that matches no branch is not an error: items stays empty
// and the answer carries a proposal. Both proposals contain a word that places() knows, so looking
// one up as a place finds something.
Json resolve(const QString &action, const QString &query, const QDate &today)
{
    Json answer{{"action", toStd(action)}, {"query", toStd(query)}, {"items", Json::array()}};
    if (action == QLatin1String("route")) {
        answer["route"] = route(query);
    } else if (action == QLatin1String("weather")) {
        answer["weather"] = weather(query, today);
    } else if (action == QLatin1String("fx")) {
        answer["fx"] = rates(today);
    } else if (action == QLatin1String("book")) {
        answer["items"] = books();
    } else if (action == QLatin1String("movie")) {
        answer["items"] = movies();
    } else if (action == QLatin1String("place") || action == QLatin1String("tour")) {
        answer["items"] = places(query);
        // Set for every place or tour lookup, even when places() found nothing; it is one fixed
        // point and does not follow the items.
        answer["map_center"] = Json{{"x", 127.05}, {"y", 37.54}};
    } else if (action == QLatin1String("wiki") || action == QLatin1String("video")) {
        answer["items"] = pages(query);
    }
    // A query the demo does not know gets a proposal, as the real API does for a misspelt place.
    if (answer["items"].empty() && !answer.contains("route") && !answer.contains("weather") && !answer.contains("fx"))
        answer["did_you_mean"] = query.contains(QStringLiteral("카페")) ? "성수동 카페" : "서귀포 숙소";
    return answer;
}

} // namespace devbackend::suggestion_data
