#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

class State;

// The web checkout sessions (table billing_checkout_sessions): opened by stripe-checkout, settled on the checkout
// page or through the control surface. Paying starts the plan (and so sends the usage row's realtime UPDATE);
// the card ending in kDeclinedCard is refused, as the provider's test card is, and the session stays open.
class CheckoutSessions
{
public:
    static constexpr char kTable[] = "billing_checkout_sessions";
    static constexpr char kDeclinedCard[] = "0002";
    static constexpr char kReturnAddress[] = "rovedizoz://payment-return";

    enum class Outcome { Paid, Cancelled };

    struct Settled
    {
        enum class Result { Done, Declined, NotOpen } result = Result::NotOpen;
        QString status;        // "paid", "cancelled" or, when declined or not open, the session's status ("" when none)
        QString returnAddress; // where the browser goes back to the app (Done only)
    };

    /// Opens a session for the plan and answers its id.
    [[nodiscard]] static QString open(State &state, const QString &userId, const QString &plan);
    /// The session row, or null.
    [[nodiscard]] static const Json *find(State &state, const QString &id);
    /// Pays with the card ending in cardLast4, or cancels.
    [[nodiscard]] static Settled settle(State &state, const QString &id, Outcome outcome, const QString &cardLast4);
};

} // namespace devbackend
