// The hosted function confirm-email: the page a confirmation link ends on. The browser opens it from the link,
// without any key, so it skips the relay's JWT check.

#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

constexpr char kPage[] =
    "<!doctype html><html lang=\"ko\"><head><meta charset=\"utf-8\"><title>Velmora AI</title></head>"
    "<body><h1>이메일 인증이 완료되었습니다.</h1>"
    "<p>Velmora AI 앱으로 돌아가 로그인해주세요.</p>"
    "<p>링크가 만료되었다면 앱에서 인증 메일을 다시 받아주세요.</p></body></html>";

const FunctionRegistry::Registration kConfirmEmail{
    "confirm-email", [](HandlerContext &) { return HandlerResult::page(200, QByteArray(kPage)); }, false};

} // namespace

} // namespace devbackend
