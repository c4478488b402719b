#pragma once

#include "services/backend/BackendTransport.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

// One signed exchange with the maker's REST API: the address is the REST API base address (a setting) followed
// by the path, and the headers are DesktopSuggestionAuth's for the method and that very path. Completes with any
// HTTP answer, whatever its status; throws BackendError Timeout or Network when there was none in time.
class RestApiClient
{
public:
    using Reply = BackendTransport::Reply;
    /// What a test puts in place of the whole exchange (signing and network).
    using Sender = std::function<QCoro::Task<Reply>(QByteArray method, QString path, QByteArray body,
                                                    std::chrono::milliseconds timeout)>;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    /// `replaced` headers take the place of the signed set's own of the same name (or are added), such as an
    /// export's "Accept"; the signature does not cover them.
    [[nodiscard]] static QCoro::Task<Reply> send(QByteArray method, QString path, QByteArray body,
                                                 std::chrono::milliseconds timeout, Headers replaced = {});

    /// Replaces the exchange (tests); an empty function goes back to the network.
    static void setSenderForTesting(Sender sender);
    /// Drops the kept connections, so the next request makes a new one under the current settings (tests).
    static void dropConnectionsForTesting();
};
