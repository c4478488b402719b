#pragma once

#include "model/DevJson.h"

#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One velmora-devbackend process on a free loopback port for a test, with a synchronous HTTP helper.
class DevBackendProcess
{
public:
    using Json = devbackend::Json;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply
    {
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QHash<QByteArray, QByteArray> headers; // names lower case
        QByteArray body;
        [[nodiscard]] Json json() const { return devbackend::parseJson(body).value_or(Json()); }
        [[nodiscard]] QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    };

    /// Starts the program with `arguments` after "--port 0"; check started() before use.
    explicit DevBackendProcess(const QStringList &arguments = {});
    ~DevBackendProcess();

    [[nodiscard]] bool started() const { return !m_baseUrl.isEmpty(); }
    [[nodiscard]] QString startError() const { return m_error; }
    /// Stops the program (as a terminal's Ctrl-C would) and waits for it.
    void stop();

    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] static QString anonKey();
    [[nodiscard]] static QByteArray jwtSecret();
    /// The default seed as JSON, for tests that start from an altered copy.
    [[nodiscard]] static Json defaultSeed();

    /// Sends a request to base + `path` (with its query); the API key goes along unless `withApiKey` is false.
    Reply send(const QByteArray &method, const QString &path, const QByteArray &body = {}, const Headers &headers = {},
               bool withApiKey = true, int timeoutMs = 10000) const;
    Reply sendJson(const QByteArray &method, const QString &path, const Json &body, const Headers &headers = {}) const;
    /// A call of the /__dev control surface.
    Reply control(const QString &path, const Json &body = Json::object()) const;
    /// A password sign-in's token answer (null when refused).
    Json signIn(const QString &email, const QString &password) const;
    [[nodiscard]] static Headers bearer(const QString &token) { return {{"Authorization", "Bearer " + token.toUtf8()}}; }

    /// The next not yet taken line of standard output (after the first) that starts with `prefix`, waiting up to
    /// `timeoutMs`; lines before it are dropped. Empty when none came.
    QString waitForLine(const QString &prefix, int timeoutMs = 5000);

private:
    void drainOutput();

    QProcess m_process;
    QString m_baseUrl;
    QString m_error;
    QStringList m_lines;
    QByteArray m_partial;
};
