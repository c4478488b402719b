#include "services/backend/WinHttpRealtimeSocket.h"

#include <QByteArray>
#include <QMetaObject>

#include <windows.h>
#include <winhttp.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A dial that hangs is given up by RealtimeClient's own time-out; these only keep a thread from waiting for ever
// on a connection nobody is waiting for any more.
constexpr int kDialLimitMs = 30'000;
constexpr DWORD kReadChunk = 64 * 1024;

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

} // namespace

// What one connection's threads share with the socket. `owner` is cleared (under `mutex`) when the socket lets
// the connection go, so a thread posts to it only while it is alive and still wants to hear. The dialling thread
// owns the session, connection and request handles; the WebSocket handle is closed by whoever ends first (the
// reader, or the socket letting go, which is how a blocked read is woken).
struct WinHttpRealtimeSocket::Connection
{
    std::mutex mutex;
    std::condition_variable wake;
    WinHttpRealtimeSocket *owner = nullptr;
    quint64 generation = 0;
    qint64 maxMessageBytes = 0;
    HINTERNET socket = nullptr;
    bool connected = false;
    bool closing = false;  // a close frame is wanted once the queued messages are out
    bool finished = false; // let go, or the reader has ended: the threads stop
    std::deque<QByteArray> outgoing;

    /// Runs `what` on the owner's thread, if the owner still listens to this connection then.
    template<typename Function>
    void tell(Function what)
    {
        std::lock_guard lock(mutex);
        if (!owner)
            return;
        WinHttpRealtimeSocket *target = owner;
        const quint64 of = generation;
        QMetaObject::invokeMethod(
            target,
            [target, of, what = std::move(what)]() {
                if (target->m_generation == of)
                    what(target);
            },
            Qt::QueuedConnection);
    }

    [[nodiscard]] bool stopped()
    {
        std::lock_guard lock(mutex);
        return finished;
    }

    /// Stops both threads; a read blocked on the WebSocket handle returns with an error.
    void finish()
    {
        std::lock_guard lock(mutex);
        finished = true;
        if (socket)
            WinHttpCloseHandle(socket);
        socket = nullptr;
        wake.notify_all();
    }

    void dialAndRead(const QUrl &url);
    void read();
    void write();
};

void WinHttpRealtimeSocket::Connection::dialAndRead(const QUrl &url)
{
    const bool secure = url.scheme() == QLatin1String("wss");
    const int port = url.port(secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty())
        target = QStringLiteral("/");
    if (url.hasQuery())
        target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);

    HINTERNET session = WinHttpOpen(L"Velmora AI", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session)  // systems before Windows 8.1 know only the older proxy setting
        session = WinHttpOpen(L"Velmora AI", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = nullptr, request = nullptr;
    if (session && !stopped()) {
        WinHttpSetTimeouts(session, kDialLimitMs, kDialLimitMs, kDialLimitMs, kDialLimitMs);
        connection = WinHttpConnect(session, wide(url.host()).c_str(), INTERNET_PORT(port), 0);
    }
    if (connection && !stopped())
        request = WinHttpOpenRequest(connection, L"GET", wide(target).c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
    DWORD status = 0, size = sizeof(status);
    const bool switched = request && WinHttpSetOption(request, WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET, nullptr, 0) &&
                          WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                                             0) &&
                          !stopped() && WinHttpReceiveResponse(request, nullptr) &&
                          WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                              WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) &&
                          status == 101;
    if (HINTERNET ws = switched && !stopped() ? WinHttpWebSocketCompleteUpgrade(request, 0) : nullptr) {
        // The connection is quiet between heartbeats; RealtimeClient notices a dead one itself.
        DWORD noLimit = 0;
        WinHttpSetOption(ws, WINHTTP_OPTION_RECEIVE_TIMEOUT, &noLimit, sizeof(noLimit));
        std::unique_lock lock(mutex);
        if (finished) {
            WinHttpCloseHandle(ws);
        } else {
            socket = ws;
            connected = true;
            wake.notify_all();
            lock.unlock();
            tell([](WinHttpRealtimeSocket *owner) { Q_EMIT owner->connected(); });
            read();
        }
    }
    finish();
    for (HINTERNET handle : {request, connection, session})
        if (handle)
            WinHttpCloseHandle(handle);
    tell([](WinHttpRealtimeSocket *owner) { owner->ended(owner->m_generation); });
}

void WinHttpRealtimeSocket::Connection::read()
{
    QByteArray message;
    QByteArray chunk(kReadChunk, Qt::Uninitialized);
    for (;;) {
        HINTERNET ws;
        qint64 limit;
        {
            std::lock_guard lock(mutex);
            ws = socket;
            limit = maxMessageBytes;
        }
        if (!ws)
            return;
        DWORD read = 0;
        WINHTTP_WEB_SOCKET_BUFFER_TYPE type{};
        if (WinHttpWebSocketReceive(ws, chunk.data(), DWORD(chunk.size()), &read, &type) != NO_ERROR ||
            type == WINHTTP_WEB_SOCKET_CLOSE_BUFFER_TYPE)
            return;
        message.append(chunk.constData(), qsizetype(read));
        if (limit > 0 && message.size() > limit)
            return;
        if (type == WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE) {
            tell([text = QString::fromUtf8(message)](WinHttpRealtimeSocket *owner) {
                Q_EMIT owner->textMessageReceived(text);
            });
            message.clear();
        } else if (type == WINHTTP_WEB_SOCKET_BINARY_MESSAGE_BUFFER_TYPE) {
            message.clear();
        }
    }
}

void WinHttpRealtimeSocket::Connection::write()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this]() { return finished || (connected && (!outgoing.empty() || closing)); });
        if (finished)
            return;
        HINTERNET ws = socket;
        if (!outgoing.empty()) {
            QByteArray message = std::move(outgoing.front());
            outgoing.pop_front();
            lock.unlock();
            const DWORD sent = WinHttpWebSocketSend(ws, WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE, message.data(),
                                                    DWORD(message.size()));
            lock.lock();
            if (sent != NO_ERROR)
                return;  // the reader learns of the broken connection from its own call
            continue;
        }
        // Closing with everything sent: the close frame; the reader ends at the server's answer to it.
        closing = false;
        lock.unlock();
        WinHttpWebSocketShutdown(ws, WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS, nullptr, 0);
        lock.lock();
    }
}

WinHttpRealtimeSocket::WinHttpRealtimeSocket() = default;

WinHttpRealtimeSocket::~WinHttpRealtimeSocket()
{
    letGo();
}

void WinHttpRealtimeSocket::letGo()
{
    ++m_generation;
    if (!m_connection)
        return;
    const std::shared_ptr<Connection> connection = std::move(m_connection);
    {
        std::lock_guard lock(connection->mutex);
        connection->owner = nullptr;
    }
    connection->finish();
}

void WinHttpRealtimeSocket::ended(quint64 generation)
{
    if (generation != m_generation || !m_active)
        return;
    m_active = false;
    m_connection.reset();
    Q_EMIT disconnected();
}

void WinHttpRealtimeSocket::open(const QUrl &url)
{
    letGo();
    m_active = true;
    auto connection = std::make_shared<Connection>();
    connection->owner = this;
    connection->generation = m_generation;
    connection->maxMessageBytes = m_maxMessageBytes;
    m_connection = connection;
    std::thread([connection, url]() { connection->dialAndRead(url); }).detach();
    std::thread([connection]() { connection->write(); }).detach();
}

void WinHttpRealtimeSocket::close()
{
    if (!m_connection)
        return;
    {
        std::lock_guard lock(m_connection->mutex);
        if (m_connection->connected) {
            m_connection->closing = true;
            m_connection->wake.notify_all();
            return;
        }
    }
    // Still dialling: there is nobody to say goodbye to.
    abort();
}

void WinHttpRealtimeSocket::abort()
{
    const bool wasActive = m_active;
    letGo();
    m_active = false;
    if (wasActive)
        Q_EMIT disconnected();
}

void WinHttpRealtimeSocket::sendTextMessage(const QString &text)
{
    if (!m_connection)
        return;
    std::lock_guard lock(m_connection->mutex);
    if (!m_connection->connected || m_connection->finished)
        return;
    m_connection->outgoing.push_back(text.toUtf8());
    m_connection->wake.notify_all();
}

void WinHttpRealtimeSocket::setMaxIncomingMessageSize(qint64 bytes)
{
    m_maxMessageBytes = bytes;
    if (m_connection) {
        std::lock_guard lock(m_connection->mutex);
        m_connection->maxMessageBytes = bytes;
    }
}

std::unique_ptr<RealtimeSocket> createRealtimeSocket()
{
    return std::make_unique<WinHttpRealtimeSocket>();
}
