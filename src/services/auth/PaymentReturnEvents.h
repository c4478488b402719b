#pragma once

#include <QObject>

// Raised once for every payment or checkout return deep link; the open workspace listens. Without a listener the
// event is lost.
class PaymentReturnEvents : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void paymentReturned();
};
