#pragma once

#include "model/DevJson.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <functional>

namespace devbackend {

// One answer, written to the socket by DevBackend exactly as given (status line, these headers, Content-Length).
struct HttpResponse
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /// Set by the fault knob: drop the connection without answering.
    bool resetConnection = false;
    /// Set by the fault knob: after the headers (without Content-Length), body over and over until the client
    /// goes away.
    bool endless = false;
    /// Set: the answer is the one this makes on a worker thread (see HandlerResult::later).
    std::function<HttpResponse()> later;

    HttpResponse &withHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({name, value});
        return *this;
    }
    [[nodiscard]] QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }

    static HttpResponse json(int status, const Json &body, const QByteArray &contentType = "application/json")
    {
        HttpResponse r;
        r.status = status;
        r.body = dumpJson(body);
        r.headers.append({"Content-Type", contentType});
        return r;
    }
    static HttpResponse bytes(int status, const QByteArray &body, const QByteArray &contentType)
    {
        HttpResponse r;
        r.status = status;
        r.body = body;
        r.headers.append({"Content-Type", contentType});
        return r;
    }
    static HttpResponse empty(int status)
    {
        HttpResponse r;
        r.status = status;
        return r;
    }
    static HttpResponse redirect(int status, const QByteArray &location)
    {
        HttpResponse r;
        r.status = status;
        r.headers.append({"Location", location});
        return r;
    }
};

} // namespace devbackend
