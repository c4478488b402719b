#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

namespace devbackend {

class Outbox;
class Sessions;
class State;

// The auth service under /auth/v1: password and refresh-token grants, sign-up with a confirmation link,
// resending it, the signed-in user, sign-out, and /authorize standing in for the Google and Apple sign-in pages.
class AuthApi
{
public:
    AuthApi(State &state, Sessions &sessions, Outbox &outbox) : m_state(state), m_sessions(sessions), m_outbox(outbox) {}

    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }

    /// Answers a request whose path starts with /auth/v1; `route` is the rest of the path ("/token").
    [[nodiscard]] HttpResponse handle(const HttpRequest &request, const QString &route);

    /// Routes that a browser opens and that the gateway lets through without an API key.
    [[nodiscard]] static bool isOpenRoute(const QString &route);

    /// Sends the user a (printed) confirmation link that returns to `redirectTo`.
    void sendConfirmation(const Json &user, const QString &redirectTo);

private:
    HttpResponse token(const HttpRequest &request);
    HttpResponse passwordGrant(const HttpRequest &request, const Json &body);
    HttpResponse refreshGrant(const HttpRequest &request, const Json &body);
    HttpResponse signup(const HttpRequest &request);
    HttpResponse resend(const HttpRequest &request);
    HttpResponse getUser(const HttpRequest &request);
    HttpResponse putUser(const HttpRequest &request);
    HttpResponse logout(const HttpRequest &request);
    HttpResponse authorize(const HttpRequest &request);
    HttpResponse verify(const HttpRequest &request);
    HttpResponse settings() const;

    struct Caller
    {
        Json *user = nullptr;
        Json claims;
        std::optional<HttpResponse> error;
    };
    /// The user of the bearer token, refused in the auth service's words when there is none.
    Caller requireUser(const HttpRequest &request);
    /// The JSON object body, or the auth service's bad_json error.
    std::optional<HttpResponse> readBody(const HttpRequest &request, Json *body) const;
    std::optional<HttpResponse> checkPassword(const HttpRequest &request, const QString &password) const;
    /// Refuses metadata past the size one account may keep.
    std::optional<HttpResponse> checkMetadataSize(const HttpRequest &request, const Json &metadata) const;
    /// `redirect_to` when the allow list accepts it, else the site address.
    QString redirectTarget(const QString &requested) const;

    State &m_state;
    Sessions &m_sessions;
    Outbox &m_outbox;
    QString m_baseUrl;
};

} // namespace devbackend
