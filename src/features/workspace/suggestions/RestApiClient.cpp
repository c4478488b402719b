#include "features/workspace/suggestions/RestApiClient.h"

#include "core/Settings.h"
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"

#include <QNetworkAccessManager>

namespace {

RestApiClient::Sender g_sender;

QNetworkAccessManager *network()
{
    // One manager for the process, made on the UI thread at first use; it lives as long as the app.
    static QNetworkAccessManager *manager = new QNetworkAccessManager();
    return manager;
}

} // namespace

QCoro::Task<RestApiClient::Reply> RestApiClient::send(QByteArray method, QString path, QByteArray body,
                                                     std::chrono::milliseconds timeout)
{
    if (g_sender) {
        const Sender sender = g_sender;  // a test may swap it while this request is on its way
        co_return co_await sender(std::move(method), std::move(path), std::move(body), timeout);
    }
    BackendTransport::Request request;
    request.method = method;
    request.url = QUrl(Settings::current().restApiBaseUrl + path);
    request.headers = co_await DesktopSuggestionAuth::headers(method, path);
    request.body = std::move(body);
    request.timeout = timeout;
    request.maxBodyBytes = BackendTransport::kDataAnswerLimit; // reports and suggestions are data answers
    co_return co_await BackendTransport::send(network(), std::move(request));
}

void RestApiClient::setSenderForTesting(Sender sender)
{
    g_sender = std::move(sender);
}
