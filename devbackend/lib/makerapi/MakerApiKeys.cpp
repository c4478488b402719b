/*
 * Reads the signing values from the environment on each call, with fixed development defaults; an
 * empty key counts as unset.
 */
#include "makerapi/MakerApiKeys.h"

#include "server/HttpRequest.h"

#include <QProcessEnvironment>

namespace devbackend::makerapi {

QString signingKey()
{
    const QString fromEnv = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_REST_SIGNING_KEY"));
    return fromEnv.isEmpty() ? QStringLiteral("devbackend-rest-signing-key-for-local-only0") : fromEnv;
}

qint64 windowSalt()
{
    bool ok = false;
    const qint64 fromEnv =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_REST_WINDOW_SALT")).toLongLong(&ok);
    // The parse result decides, not the value, so 0 is accepted while unset or non-numeric text
    // gives the default.
    return ok ? fromEnv : 2207;
}

} // namespace devbackend::makerapi
