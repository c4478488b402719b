/*
 * Supplies the billing texts as inline functions, each building its QString from compile-time
 * literals, so there is no shared state and no order of calls. Some are whole sentences; others
 * are fragments with a leading or trailing space, to be joined to a plan name, a date or an
 * amount. Prices, periods and refund terms are written out as words here, so a change to the
 * figures elsewhere does not reach them. One label, payMembership, is also compared in code.
 */
#pragma once

#include <QString>

// The membership billing dialog's, its flows' and the settings' billing panel's sentences, as the user reads
// them. The word for membership is spelled two ways on purpose: "맴버쉽" in the billing texts, "멤버십" in the
// coupon and reward texts.
namespace billing_texts {
// dialog
inline QString titleManage() { return QStringLiteral("맴버쉽 관리"); }
inline QString titlePay() { return QStringLiteral("결제하기"); }
inline QString close() { return QStringLiteral("닫기"); }
inline QString confirm() { return QStringLiteral("확인"); }
// plan selector
inline QString monthly() { return QStringLiteral("월간"); }
// Fixed text that must match BillingFigures::kMonthlyPrice; changing the constant alone would show
// one price and calculate with another.
inline QString monthlyPrice() { return QStringLiteral("5,900원"); }
inline QString monthlyCaption() { return QStringLiteral("매월 결제"); }
inline QString annual() { return QStringLiteral("연간"); }
inline QString annualSwitch() { return QStringLiteral("연간으로 변경"); }
// Follows from the two prices: twelve months at 5,900 make 70,800, and 60,180 is 85 percent of
// that. Work it out again when either price changes.
inline QString annualDiscount() { return QStringLiteral("12개월 대비 15% 할인"); }
inline QString annualDifference() { return QStringLiteral("저장된 결제수단으로 차액 결제"); }
// current and coupon memberships
inline QString currentCaption() { return QStringLiteral("현재 맴버쉽"); }
// The leading space lets it follow a plan name directly.
inline QString inUse() { return QStringLiteral(" 이용 중"); }
inline QString trialLabel() { return QStringLiteral("체험"); }
// Begins with a particle, so it reads correctly only straight after a date, with no space:
// "2025.03.31까지 사용할 수 있습니다."
inline QString usableUntil() { return QStringLiteral("까지 사용할 수 있습니다."); }
// A whole sentence for when there is no end date, the case in which formatUntilDate returns
// nothing.
inline QString periodUnknown() { return QStringLiteral("사용 가능 기간 확인이 필요합니다."); }
inline QString refundable() { return QStringLiteral("사용 이력이 없어 환불 가능 상태입니다."); }
inline QString cancelOnly() { return QStringLiteral("사용 이력이 있거나 환불 가능 기간이 지나 해지만 가능합니다."); }
inline QString couponCaption() { return QStringLiteral("쿠폰 멤버십"); }
inline QString couponTitle() { return QStringLiteral("쿠폰 멤버십 이용 중"); }
inline QString couponNotice()
{
    // The line break is part of the text, so a label showing it needs room for at least two lines.
    return QStringLiteral("쿠폰 멤버십은 취소·환불이 불가하며, 만료일까지 이용됩니다.\n"
                          "유료 멤버십 결제는 쿠폰 기간 종료 후 가능합니다.");
}
inline QString couponMobile() { return QStringLiteral("새 쿠폰 등록은 모바일 앱에서 할 수 있습니다."); }
inline QString rewardNotice()
{
    return QStringLiteral("와디즈 리워드 멤버십은 취소·환불이 불가하며, 만료일까지 이용됩니다.\n"
                          "유료 멤버십 결제는 리워드 기간 종료 후 가능합니다.");
}
inline QString rewardAutomatic() { return QStringLiteral("와디즈 리워드는 오르베트 등록 시 자동으로 적용됩니다."); }
// notices
inline QString annualActive()
{
    return QStringLiteral("이미 연간 맴버쉽을 이용 중입니다. 결제 관리는 아래 버튼에서 진행합니다.");
}
inline QString immediateSwitch()
{
    // Makes the same promises as the last agreement and switchSummaryNote: no refund of the
    // monthly payment, one charge of the difference, and the monthly plan kept if the payment
    // fails. Keep the three in step, since the user agrees to one after reading the others.
    return QStringLiteral("기존 월간 결제는 환불되지 않습니다. 남은 월간 이용 가치를 연간 정가에서 자동 차감하고, 그 "
                          "차액만 저장된 카드로 한 번 결제합니다. 결제 성공 시에만 연간으로 전환되며, 카드 한도가 "
                          "부족해 결제가 실패하면 월간 맴버쉽 그대로 유지됩니다.");
}
// payment summary
inline QString product() { return QStringLiteral("상품"); }
inline QString productSwitch() { return QStringLiteral("Velmora AI 맴버쉽 연간 전환"); }
inline QString productAnnual() { return QStringLiteral("Velmora AI 맴버쉽 연간"); }
inline QString productMonthly() { return QStringLiteral("Velmora AI 맴버쉽 월간"); }
inline QString period() { return QStringLiteral("서비스 기간"); }
inline QString periodSwitch() { return QStringLiteral("전환 즉시 연간 맴버쉽 적용"); }
inline QString periodYear() { return QStringLiteral("결제일로부터 1년"); }
// The text says 30 days, while monthlyCredit measures the real distance between the period's two
// dates, so the credit does not depend on this number.
inline QString periodMonth() { return QStringLiteral("결제일로부터 30일"); }
inline QString credit() { return QStringLiteral("월간 잔여 차감"); }
inline QString amount() { return QStringLiteral("결제 금액"); }
inline QString switchSummaryNote()
{
    return QStringLiteral("기존 월간 결제는 환불되지 않습니다. 남은 월간 이용 가치를 연간 정가에서 차감한 차액 1회만 카드 "
                          "청구합니다.");
}
// agreements
inline QString agreeAll() { return QStringLiteral("전체 동의"); }
// Rows count from 0, as in AgreementBox. Row 5, the difference charge, is served by the default
// branch, and so is any number out of range: -1 gives that title too, not an empty one.
inline QString agreementTitle(int row)
{
    switch (row) {
    case 0: return QStringLiteral("[필수] 주문내용 확인 및 결제 진행 동의");
    case 1: return QStringLiteral("[필수] 자동결제 및 서비스 제공기간 동의");
    case 2: return QStringLiteral("[필수] 이용약관 및 환불정책 동의");
    case 3: return QStringLiteral("[필수] 결제 실패 시 자동 해제 동의");
    case 4: return QStringLiteral("[필수] 개인정보 수집·이용 동의");
    default: return QStringLiteral("[필수] 업그레이드 차액 결제 안내 동의");
    }
}
// Must follow the same row order as agreementTitle, or a tick would stand beside terms that are
// not its own. A seventh row needs a case in both functions; without one it would repeat the text
// of row 5.
inline QString agreementBody(int row)
{
    switch (row) {
    case 0: return QStringLiteral("Velmora AI 맴버쉽 결제 정보를 확인했습니다.");
    case 1:
        return QStringLiteral("해지 전까지 매 주기 자동 결제되며, 결제일 기준 30일 동안 이용합니다. 해지해도 이미 결제한 "
                              "기간이 끝날 때까지 사용할 수 있습니다.");
    case 2:
        // The 7 days and the no-use condition appear again in refundRule, and refundable and
        // cancelOnly describe the two outcomes; change them together.
        return QStringLiteral("결제 후 7일 이내이고 AI 작업 또는 AI 노트 사용 이력이 없을 때만 환불 가능합니다. 제공 개시 "
                              "후에는 전자상거래법 제17조제2항제5호에 따라 환불이 제한될 수 있습니다.");
    case 3:
        return QStringLiteral("정기결제 실패 시 재시도 안내 후 최대 3회까지 다시 시도하며, 3회 모두 실패하면 맴버쉽은 "
                              "자동 해제됩니다.");
    case 4: return QStringLiteral("결제내역, 환불정보, 사용 이력을 결제·정산·분쟁 대응 목적으로 처리합니다.");
    default:
        return QStringLiteral("기존 월간 결제는 환불되지 않습니다. 남은 월간 이용 가치를 크레딧으로 계산해 연간 정가에서 "
                              "차감하고, 그 차액만 저장된 카드로 1회 청구됩니다. 카드 한도 부족 등으로 결제가 실패하면 "
                              "월간 그대로 유지되고 연간 전환되지 않습니다.");
    }
}
// pay button and its note
inline QString noteSwitch() { return QStringLiteral("연간으로 변경하면 저장된 결제수단으로 차액이 바로 결제됩니다."); }
inline QString noteCheckout() { return QStringLiteral("결제하기 버튼을 누르면 Stripe 결제 페이지로 이동합니다."); }
inline QString payBusy() { return QStringLiteral("결제 페이지 여는 중..."); }
// Starts with a space so that an amount can stand before it, as in "₩58,213 차액 결제"; payNow is
// built the same way.
inline QString payDifference() { return QStringLiteral(" 차액 결제"); }
inline QString payNow() { return QStringLiteral(" 결제하기"); }
inline QString agreementNeeded() { return QStringLiteral("약관 동의 필요"); }
// checkout errors and results
inline QString checkoutErrorTitle() { return QStringLiteral("결제를 진행할 수 없습니다"); }
// showCheckoutError falls back to this when it is given an empty message.
inline QString checkoutErrorGeneric()
{
    return QStringLiteral("잠시 후 다시 시도해주세요. 문제가 계속되면 고객지원에 문의해주세요.");
}
inline QString checkoutNotOpened() { return QStringLiteral("결제 페이지를 열지 못했습니다. 기본 브라우저를 확인해 주세요."); }
// plan change
inline QString quoteMissing() { return QStringLiteral("플랜 변경 정보를 불러오지 못했습니다."); }
inline QString planChangedTitle() { return QStringLiteral("플랜 변경 완료"); }
inline QString planChanged() { return QStringLiteral("플랜이 변경되었습니다."); }
inline QString confirmToAnnual() { return QStringLiteral("연간 맴버쉽으로 변경"); }
inline QString confirmToMonthly() { return QStringLiteral("월간 맴버쉽으로 변경"); }
inline QString currentPlan() { return QStringLiteral("현재 플랜"); }
inline QString newPlan() { return QStringLiteral("변경 플랜"); }
inline QString newPrice() { return QStringLiteral("새 정가"); }
// A bare unit, as is perMonth: any slash or space between price and unit has to come from the
// caller.
inline QString perYear() { return QStringLiteral("년"); }
inline QString perMonth() { return QStringLiteral("월"); }
inline QString noExtraCharge() { return QStringLiteral("추가 결제 없음"); }
// Ends in a space for the amount that follows, as in "오늘 카드 청구 58,213원". The labels for the
// payment method and the next billing date end in a colon and a space for the same reason.
inline QString chargeToday() { return QStringLiteral("오늘 카드 청구 "); }
inline QString paymentMethod() { return QStringLiteral("결제수단: "); }
inline QString savedMethod() { return QStringLiteral("저장된 결제수단"); }
inline QString card() { return QStringLiteral("카드"); }
inline QString nextBilling() { return QStringLiteral("다음 자동결제일: "); }
// Can stand as the value after a label such as nextBilling when the date is not known.
inline QString checking() { return QStringLiteral("확인 중"); }
inline QString confirmNote() { return QStringLiteral("※ 기존 결제는 환불되지 않습니다. 결제 실패 시 현재 플랜이 유지됩니다."); }
inline QString consent() { return QStringLiteral("위 금액이 저장된 결제수단으로 즉시 청구되는 것에 동의합니다."); }
inline QString cancel() { return QStringLiteral("취소"); }
inline QString confirmChange() { return QStringLiteral("확인하고 변경"); }
// membership actions
inline QString labelRefund() { return QStringLiteral("취소 및 환불"); }
inline QString labelResume() { return QStringLiteral("맴버쉽 재갱신"); }
inline QString askResume()
{
    return QStringLiteral("맴버쉽 해제를 취소하고 계속 이용할까요? 다음 결제일에 자동으로 갱신됩니다.");
}
// A refund ends the membership at once and drops the cloud to the free 100MB, whereas askCancel
// lets it run to the next billing date. Mixing up the two questions would have the user agree to
// the wrong outcome.
inline QString askRefund()
{
    return QStringLiteral("결제를 취소하고 환불을 진행할까요? 환불 후 맴버쉽은 즉시 종료되고 클라우드는 무료(100MB)로 "
                          "전환됩니다.");
}
inline QString askCancel()
{
    return QStringLiteral("맴버쉽을 해지할까요? 다음 결제일에 해지되며, 그때까지는 계속 이용할 수 있어요.");
}
inline QString doneTitle() { return QStringLiteral("처리 완료"); }
inline QString failedTitle() { return QStringLiteral("처리 실패"); }
inline QString done() { return QStringLiteral("처리되었습니다."); }
inline QString retryLater() { return QStringLiteral("잠시 후 다시 시도해주세요."); }
inline QString googlePlayTitle() { return QStringLiteral("Google Play 맴버쉽"); }
inline QString googlePlayText()
{
    // The name in square brackets repeats openPlayStore word for word; rename both together, or
    // the text points to a button that is not there.
    return QStringLiteral("Google Play 결제로 가입하셨습니다.\n맴버쉽 해제·환불·재갱신은 Google Play 에서만 관리할 수 "
                          "있어요.\n폰의 Play 스토어 앱, 또는 아래 [Play Store 열기] 버튼으로 이동하세요.");
}
inline QString openPlayStore() { return QStringLiteral("Play Store 열기"); }
inline QString appStoreTitle() { return QStringLiteral("App Store 맴버쉽"); }
inline QString appStoreText()
{
    // Unlike the Google Play text this one mentions no button, only the path through the iPhone's
    // settings.
    return QStringLiteral("App Store 결제로 가입하셨습니다.\n맴버쉽 해제·환불·재갱신은 App Store 에서만 관리할 수 "
                          "있어요.\niPhone 설정 > 내 이름 > 구독 에서 변경해 주세요.");
}
// settings' billing panel
inline QString membershipWord() { return QStringLiteral("맴버쉽"); }
// The form with a leading space goes after a plan label, as in "유료 맴버쉽"; membershipWord is for use
// alone.
inline QString membershipSuffix() { return QStringLiteral(" 맴버쉽"); }
inline QString paidPlanLabel() { return QStringLiteral("유료"); }
inline QString couponLabel() { return QStringLiteral("쿠폰"); }
inline QString rewardLabel() { return QStringLiteral("와디즈"); }
inline QString trialPlan() { return QStringLiteral("체험 플랜"); }
inline QString freeEnded() { return QStringLiteral("무료 혜택 종료"); }
// Ends in a space because a sentence about the period can follow it, such as a date with
// usableUntil, or infoPeriodUnknown.
inline QString paidText() { return QStringLiteral("모바일과 데스크톱에서 AI 작업과 AI 노트를 시간 제한 없이 이용 중입니다. "); }
inline QString infoPeriodUnknown() { return QStringLiteral("기간 정보 확인이 필요합니다."); }
inline QString freeText(qint64 minutes, qint64 notes)
{
    // The first arg fills %1 and the second %2, so 30 and 5 read as 30 minutes and 5 notes. Both
    // parameters have the same type, so the compiler does not notice if a caller swaps them.
    return QStringLiteral("무료 AI 사용 시간 %1분, AI 노트 생성 %2회가 남아 있습니다.").arg(minutes).arg(notes);
}
inline QString endedText()
{
    return QStringLiteral("AI 무료 시간과 노트는 처음 한 번만 제공됩니다. 맴버쉽으로 전환하면 제한 없이 계속 이용할 수 "
                          "있습니다.");
}
// More than a label: offersMembershipAction compares the billing status's action label with this
// exact text. A change of wording, or of the spelling "맴버쉽", would break the match, and the
// fallback status would then be offered as an action on a running membership.
inline QString payMembership() { return QStringLiteral("맴버쉽 결제"); }
inline QString refundRule() { return QStringLiteral("결제 후 7일 이내이며 사용 이력이 없을 때 환불 가능합니다."); }
} // namespace billing_texts
