/*
 * Checks how a plan-change quote is worded in Korean and that the confirm button gains its action
 * through the consent tick. Quote holds the editable inputs and turns them into a
 * DesktopPlanChangePreview. That preview goes first to the dialog's static wording functions and
 * then into a real dialog, so the texts and the widgets are held to the same expectations. The
 * data rows cover credit, proration, card details and the direction of the change.
 */
#include "features/workspace/presentation/widgets/billing/PlanChangeConfirmDialog.h"

#include "features/workspace/presentation/widgets/billing/BillingTick.h"
#include "widgets/DesktopButton.h"

#include <QLabel>
#include <QTest>

namespace {

// A default Quote is a monthly to annual change at 60,180 with nothing charged, so each row sets
// just the values it is about.
struct Quote
{
    QString current = QStringLiteral("monthly");
    QString next = QStringLiteral("annual");
    qint64 price = 60'180;
    qint64 proration = 0;
    qint64 charge = 0;
    qint64 due = 0;
    std::optional<QString> last4;
    std::optional<QString> brand;
    std::optional<QDateTime> nextBilling;

    DesktopPlanChangePreview preview() const
    {
        DesktopPlanChangePreview::Fields f;
        f.currentPlan = current;
        f.newPlan = next;
        f.newPriceKrw = price;
        // Despite the Cents in the field names, the amounts are whole won: a due of 20'000 is
        // expected on screen as 20,000원, with no division by 100.
        f.prorationCents = proration;
        f.immediateChargeCents = charge;
        f.amountDueCents = due;
        f.cardLast4 = last4;
        f.cardBrand = brand;
        f.nextBillingAt = nextBilling;
        return DesktopPlanChangePreview(f);
    }
};

} // namespace

// Needed for Quote to travel through a QTest column, which stores its values as QVariant. The
// macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Quote)

// The plan-change confirmation: what a quote is told as, and that nothing is confirmed without the consent tick.
class TestPlanChangeConfirmDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quoteWording_data()
    {
        QTest::addColumn<Quote>("quote");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");  // empty: no detail line
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("date");

        // Due is 0 while the charge is 12,000, so the headline reports no extra payment and the
        // detail names the whole charge as covered.
        Quote credited;
        credited.charge = 12'000;
        credited.due = 0;
        QTest::newRow("nothing due: the credit covers the whole difference")
            << credited << "연간 맴버쉽으로 변경" << "추가 결제 없음" << "잔여 크레딧으로 차액 12,000원 전액이 자동 차감됩니다."
            << "저장된 결제수단" << "확인 중";
        // The credit shown is derived, not passed in: 57,230 charged less 20,000 due gives 37,230.
        Quote part;
        part.charge = 57'230;
        part.due = 20'000;
        part.last4 = QStringLiteral("4242");
        part.brand = QStringLiteral("visa");
        QTest::newRow("part covered by the credit; brand in capitals")
            << part << "연간 맴버쉽으로 변경" << "오늘 카드 청구 20,000원" << "차액 57,230원 중 잔여 크레딧 37,230원 자동 차감."
            << "VISA **** 4242" << "확인 중";
        // The proration is negative, and its size is what the sentence subtracts: 60,180 − 2,950 =
        // 57,230. The expected text uses the minus sign U+2212, not a hyphen.
        Quote upgrade;
        upgrade.proration = -2'950;
        upgrade.charge = 57'230;
        upgrade.due = 57'230;
        upgrade.last4 = QStringLiteral("0005");
        upgrade.nextBilling = QDateTime(QDate(2027, 1, 5), QTime(9, 0));
        QTest::newRow("upgrade with a negative proration: price less the monthly value, true minus sign")
            << upgrade << "연간 맴버쉽으로 변경" << "오늘 카드 청구 57,230원"
            << "새 연간 정가 60,180원 − 월간 잔여 가치 2,950원 = 57,230원." << "카드 **** 0005" << "2027.01.05";
        Quote plain;
        plain.charge = 60'180;
        plain.due = 60'180;
        // An engaged optional holding an empty string, unlike the default nullopt. The brand is
        // set too, yet it must not appear without digits.
        plain.last4 = QString();
        plain.brand = QStringLiteral("visa");
        QTest::newRow("no proration: headline only; empty digits count as none")
            << plain << "연간 맴버쉽으로 변경" << "오늘 카드 청구 60,180원" << QString() << "저장된 결제수단" << "확인 중";
        Quote toMonthly;
        toMonthly.current = QStringLiteral("annual");
        toMonthly.next = QStringLiteral("monthly");
        toMonthly.price = 5'900;
        // A negative proration alone does not bring the price breakdown: here the new plan is
        // monthly, so no detail is expected.
        toMonthly.proration = -1'000;
        toMonthly.charge = 5'900;
        toMonthly.due = 5'900;
        QTest::newRow("a switch to monthly is titled from the new plan and is no upgrade")
            << toMonthly << "월간 맴버쉽으로 변경" << "오늘 카드 청구 5,900원" << QString() << "저장된 결제수단" << "확인 중";
    }
    void quoteWording()
    {
        QFETCH(Quote, quote);
        QFETCH(QString, detail);
        const DesktopPlanChangePreview preview = quote.preview();
        QTEST(PlanChangeConfirmDialog::title(preview), "title");
        QTEST(PlanChangeConfirmDialog::headline(preview), "headline");
        // The detail is optional, so it is unwrapped before comparing; a missing one matches the
        // empty column.
        QCOMPARE(PlanChangeConfirmDialog::detail(preview).value_or(QString()), detail);
        QTEST(PlanChangeConfirmDialog::paymentMethod(preview), "method");
        QTEST(PlanChangeConfirmDialog::nextBillingDate(preview), "date");

        // The dialog shows the same, in its order, below the three rows.
        PlanChangeConfirmDialog dialog(preview);
        QTEST(dialog.titleLabel()->text(), "title");
        QStringList box{PlanChangeConfirmDialog::headline(preview)};
        // Without a detail the box must close up: the expected list has four lines instead of
        // five, with no blank one between headline and payment method.
        if (!detail.isEmpty())
            box << detail;
        box << QStringLiteral("결제수단: ") + PlanChangeConfirmDialog::paymentMethod(preview)
            << QStringLiteral("다음 자동결제일: ") + PlanChangeConfirmDialog::nextBillingDate(preview)
            << QStringLiteral("※ 기존 결제는 환불되지 않습니다. 결제 실패 시 현재 플랜이 유지됩니다.");
        QCOMPARE(dialog.boxLines(), box);
    }

    void rowsNamePlansAndPrice()
    {
        Quote q;
        PlanChangeConfirmDialog dialog(q.preview());
        const QList<QPair<QString, QString>> rows{{QStringLiteral("현재 플랜"), QStringLiteral("월간")},
                                                  {QStringLiteral("변경 플랜"), QStringLiteral("연간")},
                                                  {QStringLiteral("새 정가"), QStringLiteral("60,180원 / 년")}};
        QCOMPARE(dialog.rows(), rows);
    }

    // The second click matters as much as the first: unticking has to take the action away again,
    // not just leave it from the earlier consent.
    void confirmNeedsConsent()
    {
        Quote q;
        PlanChangeConfirmDialog dialog(q.preview());
        dialog.show();
        QCOMPARE(dialog.confirmButton()->hasAction(), false);
        QTest::mouseClick(dialog.consentTick(), Qt::LeftButton);
        QVERIFY(dialog.consentTick()->isChecked());
        QVERIFY(dialog.confirmButton()->hasAction());
        QTest::mouseClick(dialog.consentTick(), Qt::LeftButton);
        QCOMPARE(dialog.confirmButton()->hasAction(), false);
    }
};

QTEST_MAIN(TestPlanChangeConfirmDialog)
#include "TestPlanChangeConfirmDialog.moc"
