#pragma once

#include "server/DevBackendOptions.h"
#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QTcpSocket;

namespace devbackend {

class Outbox;
class Realtime;
class State;

// The loopback emulator of the hosted backend: one listener on 127.0.0.1 with the API gateway's key check in
// front of the auth, REST, storage, functions and realtime services, plus the /__dev control surface.
class DevBackend : public QObject
{
    Q_OBJECT

public:
    explicit DevBackend(DevBackendOptions options, QObject *parent = nullptr);
    ~DevBackend() override;

    /// Loads the seed (and the saved state) and starts listening; false with a reason on failure.
    bool start(QString *error);
    /// "http://127.0.0.1:PORT" (https with a certificate), valid after start().
    [[nodiscard]] QString baseUrl() const;
    [[nodiscard]] quint16 port() const;
    /// "https://127.0.0.1:PORT/maker-api" of the REST API's own https listener; empty without one.
    [[nodiscard]] QString restApiTlsBaseUrl() const;
    /// What start() has to say about where the checkout pages are served (printed after the base address).
    [[nodiscard]] QStringList startNotes() const;

    State &state();
    Outbox &outbox();
    Realtime &realtime();

    /// Answers one request as the gateway would (the in-process entry for tests; the listener uses it too).
    HttpResponse dispatch(const HttpRequest &request);

    /// The compiled-in seed.
    [[nodiscard]] static QByteArray defaultSeed();

Q_SIGNALS:
    /// A line the devbackend prints after its base address: confirmation links, reset codes, notes.
    void linePrinted(const QString &line);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace devbackend
