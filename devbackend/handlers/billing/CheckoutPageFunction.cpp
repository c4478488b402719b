// The hosted page of a web checkout (the function checkout-page, verifyJwt off: the browser opens it). The
// checkout host's listener serves it at /checkout/ID; the devbackend's own port at
// /functions/v1/checkout-page?session=ID. It shows the plan and its price in Korean and lets the user pay with one
// of two test cards (one is declined) or cancel; paying or cancelling sends the browser back to the app through
// rovedizoz://payment-return, as the provider's page does after a checkout.

#include "billing/CheckoutSessions.h"
#include "billing/Memberships.h"
#include "model/State.h"
#include "server/CheckoutSite.h"
#include "server/HttpRequest.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

// Writes a whole amount with a comma between groups of three digits.
QString won(qint64 amount)
{
    QString digits = QString::number(amount);
    // Works from the right, so an insertion never shifts the positions still to come: 60180 has
    // five digits, i starts at 2 and gives 60,180. Stopping at 0 keeps a three-digit amount such
    // as 900 free of a leading comma.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits + QStringLiteral("원");
}

// Builds the whole document. The title is escaped here but the body goes in as it stands, so
// callers must escape any text they put into it.
QByteArray page(const QString &title, const QString &body, const QString &returnAddress = {})
{
    QString head = QStringLiteral("<!doctype html><html lang=\"ko\"><head><meta charset=\"utf-8\">");
    // Only the pages that follow a settled session pass an address; the browser then leaves for
    // the app after one second.
    if (!returnAddress.isEmpty())
        head += QStringLiteral("<meta http-equiv=\"refresh\" content=\"1;url=%1\">").arg(returnAddress.toHtmlEscaped());
    // The parts are joined with + and not filled in through arg(), so a percent sign in the title
    // or body cannot be taken for a placeholder.
    return (head + QStringLiteral("<title>") + title.toHtmlEscaped()
            + QStringLiteral(" · Velmora AI</title><style>body{font-family:sans-serif;max-width:480px;margin:48px auto;"
                             "padding:0 16px;color:#1d2333}h1{font-size:22px}.box{border:1px solid #e3e6eb;"
                             "border-radius:10px;padding:16px 20px;margin:16px 0}.row{display:flex;"
                             "justify-content:space-between;margin:6px 0}.muted{color:#6b7280;font-size:13px}"
                             ".error{color:#c0392b}button{font-size:15px;padding:10px 18px;border-radius:8px;"
                             "border:0;margin-right:8px}.pay{background:#171a20;color:#fff}.cancel{background:#eef0f3}"
                             "</style></head><body><h1>")
            + title.toHtmlEscaped() + QStringLiteral("</h1>") + body
            + QStringLiteral("<p class=\"muted\">Velmora AI 개발용 결제 페이지입니다. 실제 결제는 이루어지지 않습니다.</p>"
                             "</body></html>"))
        .toUtf8();
}

// A link the user can click, for when the timed redirect does not open the app or the page has
// none. Escaping turns the & between the address's parameters into &amp;, as an HTML attribute
// needs.
QString backToApp(const QString &returnAddress)
{
    return QStringLiteral("<p><a href=\"%1\">Velmora AI로 돌아가기</a></p>").arg(returnAddress.toHtmlEscaped());
}

// The body of the payment page: the order summary, an optional error, and two separate forms, one
// that pays and one that cancels. It only reads its arguments, so it can be shown again after a
// declined card.
QString form(const QString &id, const QString &plan, const QString &error)
{
    const bool annual = plan == QLatin1String("annual");
    // The address is a bare query, so the browser posts back to whichever path served the page,
    // and both routes work. Percent-encoding keeps the id from ending the attribute or adding
    // parameters. The forms append "pay" or "cancel" after "do=".
    const QString action = QStringLiteral("?session=%1&amp;do=").arg(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    // Any plan other than "annual" is shown as the monthly one. Memberships::startPlan makes the
    // same choice, so the period shown here (30 days or a year) must change together with the one
    // there.
    QString body = QStringLiteral("<div class=\"box\"><div class=\"row\"><span>상품</span><b>%1</b></div>"
                                  "<div class=\"row\"><span>서비스 기간</span><span>%2</span></div>"
                                  "<div class=\"row\"><span>결제 금액</span><b>%3</b></div></div>")
                       .arg(annual ? QStringLiteral("Velmora AI 연간 맴버쉽") : QStringLiteral("Velmora AI 월간 맴버쉽"),
                            annual ? QStringLiteral("결제일로부터 1년") : QStringLiteral("결제일로부터 30일"),
                            won(annual ? Memberships::kAnnualPrice : Memberships::kMonthlyPrice));
    if (!error.isEmpty())
        body += QStringLiteral("<p class=\"error\">%1</p>").arg(error.toHtmlEscaped());
    // Both values go through a single arg() call, which replaces in one pass, so percent signs in
    // the encoded id are not read as placeholders. The cancel form has no card field, so cardOf
    // falls back to its default there.
    body += QStringLiteral("<form method=\"post\" action=\"%1pay\"><div class=\"box\"><b>카드 선택</b>"
                           "<p><label><input type=\"radio\" name=\"card\" value=\"4242\" checked> VISA •••• 4242</label></p>"
                           "<p><label><input type=\"radio\" name=\"card\" value=\"%2\"> VISA •••• %2 (거절되는 카드)</label></p>"
                           "</div><button class=\"pay\" type=\"submit\">결제하기</button></form>"
                           "<form method=\"post\" action=\"%1cancel\" style=\"margin-top:8px\">"
                           "<button class=\"cancel\" type=\"submit\">취소하고 돌아가기</button></form>")
                .arg(action, QLatin1String(CheckoutSessions::kDeclinedCard));
    return body;
}

// The chosen card from the form body (card=NNNN), 4242 when none was sent.
QString cardOf(const HttpRequest &request)
{
    // The first non-empty card field wins; an empty one is skipped as if it had not been sent.
    for (const auto &[name, value] : HttpRequest::decodeQuery(request.body))
        if (name == QLatin1String("card") && !value.isEmpty())
            return value;
    return QStringLiteral("4242");
}

// Looks up the session, settles it if a button was pressed, and otherwise draws the page that fits
// the session's status. The closing false is the JWT check switched off, so the session id in the
// address is what selects the checkout.
const FunctionRegistry::Registration kCheckoutPage{
    CheckoutSite::kFunction,
    [](HandlerContext &ctx) {
        const QString id = ctx.request.queryValue(QStringLiteral("session"));
        // An empty or unknown id both give null here, and so the 404 page.
        const Json *session = CheckoutSessions::find(ctx.state, id);
        if (!session)
            return HandlerResult::page(404, page(QStringLiteral("결제 페이지를 찾을 수 없습니다"),
                                                 QStringLiteral("<p>주소를 다시 확인해 주세요.</p>")));
        // Copied out before settle changes the row, because the declined page needs the plan
        // again.
        const QString plan = textAt(*session, "plan");
        const QString step = ctx.request.queryValue(QStringLiteral("do"));
        // Only a POST settles. Opening or reloading an address that ends in do=pay with a GET just
        // shows the page and charges nothing.
        if (ctx.request.method == "POST" && (step == QLatin1String("pay") || step == QLatin1String("cancel"))) {
            const auto outcome = step == QLatin1String("pay") ? CheckoutSessions::Outcome::Paid
                                                              : CheckoutSessions::Outcome::Cancelled;
            const auto settled = CheckoutSessions::settle(ctx.state, id, outcome, cardOf(ctx.request));
            using Result = CheckoutSessions::Settled::Result;
            // The session is still open after a refusal, so the same form comes back with the
            // error and the user can try the other card.
            if (settled.result == Result::Declined)
                return HandlerResult::page(402, page(QStringLiteral("맴버쉽 결제"),
                                                     form(id, plan, QStringLiteral("카드 결제가 거절되었습니다. 다른 카드를 선택해 주세요."))));
            if (settled.result == Result::Done && settled.status == QLatin1String("paid"))
                return HandlerResult::page(200, page(QStringLiteral("결제가 완료되었습니다"),
                                                     QStringLiteral("<p>잠시 후 Velmora AI로 돌아갑니다.</p>")
                                                         + backToApp(settled.returnAddress),
                                                     settled.returnAddress));
            // Done with a status other than "paid" can only be a cancellation, since the paid case
            // has returned above.
            if (settled.result == Result::Done)
                return HandlerResult::page(200, page(QStringLiteral("결제를 취소했습니다"),
                                                     QStringLiteral("<p>결제되지 않았습니다.</p>")
                                                         + backToApp(settled.returnAddress),
                                                     settled.returnAddress));
        }
        // After a POST this is reached only when settle answered NotOpen, for example on a second
        // press of the pay button. settle writes nothing in that case, so the session pointer
        // found above still holds.
        const QString status = textAt(*session, "status");
        // No return address goes to page(), so this page does not redirect by itself. The link is
        // the plain address, without the session id and status that settle adds.
        if (status == QLatin1String("paid"))
            return HandlerResult::page(200, page(QStringLiteral("이미 결제가 완료되었습니다"),
                                                 backToApp(QLatin1String(CheckoutSessions::kReturnAddress))));
        // Covers a cancelled session and any other status that is neither "paid" nor "open"; such
        // a session cannot be paid any more.
        if (status != QLatin1String("open"))
            return HandlerResult::page(410, page(QStringLiteral("만료된 결제 페이지입니다"),
                                                 QStringLiteral("<p>앱에서 결제를 다시 시작해 주세요.</p>")));
        return HandlerResult::page(200, page(QStringLiteral("맴버쉽 결제"), form(id, plan, {})));
    },
    false};

} // namespace

} // namespace devbackend
