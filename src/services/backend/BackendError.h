#pragma once

#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <exception>
#include <string>

// The one failure type of the backend client. Every operation of BackendClient, RealtimeClient and the transport
// under them reports failure by throwing a BackendError out of its QCoro::Task, so `co_await` rethrows it in the
// caller; nothing else is thrown (a caller that catches BackendError catches every failure of the client).
class BackendError : public std::exception
{
public:
    enum class Kind {
        Http,      // the backend answered with a status outside 200-299; status(), code(), message() and body()
                   // carry what it said
        Timeout,   // no complete answer within the request's time limit; the request was aborted
        Network,   // the request never got an HTTP answer: refused, reset, DNS, TLS, the client shut down
        Malformed, // an answer with status 200-299 whose body is not the JSON the call expects
        Auth,      // the client refused a sign-in state: no session, a return address without tokens or with the
                   // provider's error, no user for an access token
    };
    // Which service the failing call went to; the auth area decides what counts as an authentication error.
    enum class Area { Auth, Rest, Functions, Storage, Realtime };

    BackendError(Kind kind, Area area, QString message, int status = 0, QString code = {}, QString details = {},
                 json::Json body = {});

    /// The error an answer with a status outside 200-299 stands for, read from its body: GoTrue's
    /// `error_code`/`error`/`error_description`/`msg`, PostgREST's `code`/`message`/`details`/`hint`, storage's
    /// and functions' `error`/`message`. A body that is not JSON (an HTML error page) leaves only the status.
    [[nodiscard]] static BackendError fromHttp(Area area, int status, const QByteArray &body);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] Area area() const { return m_area; }
    /// The HTTP status; 0 when there was no HTTP answer.
    [[nodiscard]] int status() const { return m_status; }
    /// The backend's machine-readable code ("invalid_credentials", "PGRST116", "refresh_token_not_found"), or
    /// empty.
    [[nodiscard]] QString code() const { return m_code; }
    /// A sentence for a log or for mapping to the app's own text; never empty.
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QString details() const { return m_details; }
    /// The decoded JSON body of an Http error (null when the body was not JSON). The hosted functions' callers
    /// read their `message` from it.
    [[nodiscard]] const json::Json &body() const { return m_body; }

    /// An error of the authentication service itself: its HTTP refusal (wrong password, spent refresh token,
    /// weak password) or the client's own refusal of a sign-in state. Transport failures are not.
    [[nodiscard]] bool isAuthError() const;
    /// For a failed refresh: the auth service refused the refresh token (spent, unknown, its session ended), so
    /// the session it belongs to can never be renewed. Rate limits, 5xx and transport failures say nothing about
    /// the token.
    [[nodiscard]] bool isRefreshTokenRejected() const;

    [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    Area m_area;
    QString m_message;
    int m_status;
    QString m_code;
    QString m_details;
    json::Json m_body;
    std::string m_what;
};
