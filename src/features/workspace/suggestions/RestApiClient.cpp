#include "features/workspace/suggestions/RestApiClient.h"

#include "core/DevExtraCa.h"
#include "core/Settings.h"
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"

#include <QNetworkAccessManager>

#include <algorithm>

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
                                                     std::chrono::milliseconds timeout, Headers replaced)
{
    if (g_sender) {
        const Sender sender = g_sender;  // a test may swap it while this request is on its way
        co_return co_await sender(std::move(method), std::move(path), std::move(body), timeout);
    }
    BackendTransport::Request request;
    request.method = method;
    request.url = QUrl(Settings::current().restApiBaseUrl + path);
    request.tls = DevExtraCa::configurationFor(request.url, Settings::current());
    request.headers = co_await DesktopSuggestionAuth::headers(method, path);
    for (const auto &[name, value] : replaced) {
        const auto same = [&name](const QPair<QByteArray, QByteArray> &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; };
        const auto at = std::find_if(request.headers.begin(), request.headers.end(), same);
        if (at != request.headers.end())
            at->second = value;
        else
            request.headers.append({name, value});
    }
    request.body = std::move(body);
    request.timeout = timeout;
    request.maxBodyBytes = BackendTransport::kDataAnswerLimit; // reports and suggestions are data answers
    co_return co_await BackendTransport::send(network(), std::move(request));
}

void RestApiClient::setSenderForTesting(Sender sender)
{
    g_sender = std::move(sender);
}

void RestApiClient::dropConnectionsForTesting()
{
    network()->clearConnectionCache();
    network()->clearAccessCache();
}
