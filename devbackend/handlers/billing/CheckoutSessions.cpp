/*
 * Keeps each web checkout as a table row that starts "open" and moves once to "paid" or
 * "cancelled". The checkout page and the control endpoint both end in settle, which looks the row
 * up with find, so they share one set of rules. A successful payment also starts the membership
 * and records the card on the billing row. A settled session is never settled again, which keeps a
 * repeated request from starting the plan twice.
 */
#include "billing/CheckoutSessions.h"

#include "billing/Memberships.h"
#include "model/State.h"
#include "server/CheckoutSite.h"

#include <QUrl>

namespace devbackend {

QString CheckoutSessions::open(State &state, const QString &userId, const QString &plan)
{
    // Unlike settle, open does not call state.save() itself.
    const QString id = QStringLiteral("cs_dev_") + State::randomToken(12);
    state.upsert(QLatin1String(kTable), Json{{"id", toStd(id)},
                                             {"user_id", toStd(userId)},
                                             {"plan", toStd(plan)},
                                             {"status", "open"},
                                             {"url", toStd(CheckoutSite::pageAddress(id))},
                                             {"created_at", toStd(state.nowIso())}});
    return id;
}

const Json *CheckoutSessions::find(State &state, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    return state.findRow(QLatin1String(kTable), [&](const Json &row) { return textAt(row, "id") == id; });
}

CheckoutSessions::Settled CheckoutSessions::settle(State &state, const QString &id, Outcome outcome,
                                                   const QString &cardLast4)
{
    Settled settled;
    const Json *session = find(state, id);
    if (!session)
        return settled;
    settled.status = textAt(*session, "status");
    // The caller gets the present status along with the default NotOpen result.
    if (settled.status != QLatin1String("open"))
        return settled;
    // The card matters only when paying, so a cancellation goes through whatever card is given.
    // Returning before any write is what leaves the session open.
    if (outcome == Outcome::Paid && cardLast4 == QLatin1String(kDeclinedCard)) {
        settled.result = Settled::Result::Declined;
        return settled;
    }
    // Both values are copied before the update below touches the row that session points into.
    const QString user = textAt(*session, "user_id");
    const QString plan = textAt(*session, "plan");
    settled.status = outcome == Outcome::Paid ? QStringLiteral("paid") : QStringLiteral("cancelled");
    state.update(QLatin1String(kTable), [&](const Json &row) { return textAt(row, "id") == id; },
                 Json{{"status", toStd(settled.status)}, {"card_last4", toStd(cardLast4)}});
    if (outcome == Outcome::Paid) {
        Memberships::startPlan(state, user, plan, QStringLiteral("stripe"));
        // Must follow startPlan, which makes the billing row for a first purchase and fills the
        // card from the old row or a default. This puts in the card really used.
        state.update(QLatin1String(Memberships::kBilling), [&](const Json &row) { return textAt(row, "user_id") == user; },
                     Json{{"card_brand", "visa"}, {"card_last4", toStd(cardLast4)}});
    }
    state.save();
    settled.result = Settled::Result::Done;
    settled.returnAddress = QLatin1String(kReturnAddress) + QStringLiteral("?session_id=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral("&status=") + settled.status;
    return settled;
}

} // namespace devbackend
