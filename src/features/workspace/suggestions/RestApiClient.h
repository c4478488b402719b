#pragma once

#include "services/backend/BackendTransport.h"

#include <QByteArray>
#include <QCoroTask>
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

    [[nodiscard]] static QCoro::Task<Reply> send(QByteArray method, QString path, QByteArray body,
                                                 std::chrono::milliseconds timeout);

    /// Replaces the exchange (tests); an empty function goes back to the network.
    static void setSenderForTesting(Sender sender);
};
