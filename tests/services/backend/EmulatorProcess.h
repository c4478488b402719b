/*
 * Starts the development backend as a child process and gives a test blocking HTTP helpers to talk
 * to it. The constructor launches the program and takes the base address from the first line it
 * prints; a failed launch leaves that address empty, so started() has to be checked before a
 * helper is used. The helpers share one network manager and keep the event loop turning while they
 * wait, so other objects of the test go on working meanwhile.
 */
#pragma once

#include "core/JsonReaders.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The velmora-devbackend program on a free loopback port, with its development control surface (/__dev).
class EmulatorProcess
{
public:
    EmulatorProcess()
    {
        const QString bin = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_BIN_DIR"));
        m_process.setProgram(bin + QStringLiteral("/velmora-devbackend"));
        // Port 0 lets the system choose a free port, so the real one is known only from the line
        // the program prints.
        m_process.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
        // Errors go straight to the test's own output, while standard output stays readable here
        // for the address.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        QByteArray line;
        // Output may come in pieces, so it is gathered until a line break shows up, for at most
        // 100 rounds of 100 ms, about 10 seconds.
        for (int i = 0; i < 100 && !line.contains('\n'); ++i) {
            m_process.waitForReadyRead(100);
            line += m_process.readAll();
        }
        m_baseUrl = QString::fromUtf8(line.left(line.indexOf('\n'))).trimmed();
    }
    ~EmulatorProcess()
    {
        // Asks first and kills only after 3 seconds without an exit. The last wait lets a killed
        // process be collected before QProcess is destroyed.
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    [[nodiscard]] bool started() const { return m_baseUrl.startsWith(QLatin1String("http://127.0.0.1:")); }
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] quint16 port() const { return quint16(QUrl(m_baseUrl).port()); }

    /// The seed's signing secret, which the control surface asks for.
    [[nodiscard]] static QByteArray secret()
    {
        // Read from the source tree named by the environment on each call. A file that cannot be
        // opened gives an empty secret.
        QFile seed(QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_SOURCE_DIR"))
                   + QStringLiteral("/devbackend/seed/seed.json"));
        if (!seed.open(QIODevice::ReadOnly))
            return {};
        const json::Json doc = json::parse(seed.readAll()).value_or(json::Json());
        return json::textAt(json::at(doc, "keys"), "jwt_secret").toUtf8();
    }

    /// POST /__dev<path> with body; the decoded answer (null when it failed).
    json::Json control(const QString &path, const json::Json &body = json::Json::object())
    {
        // path needs its leading slash: "/delay" becomes "/__dev/delay".
        QNetworkRequest request(QUrl(m_baseUrl + QStringLiteral("/__dev") + path));
        request.setRawHeader("x-devbackend-secret", secret());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = m_network.post(request, json::dump(body));
        // The wait is bounded by 10 seconds, and its result is not looked at; the answer is taken
        // from whatever state the reply has then.
        QTest::qWaitFor([reply]() { return reply->isFinished(); }, 10'000);
        // A failed request and a body that is not JSON both come back as null, so a caller cannot
        // tell them apart.
        const json::Json answer = reply->error() == QNetworkReply::NoError
                                      ? json::parse(reply->readAll()).value_or(json::Json())
                                      : json::Json();
        reply->deleteLater();
        return answer;
    }

    /// GET /__dev/outbox: the printed confirmation links and reset codes.
    json::Json outbox()
    {
        QNetworkRequest request(QUrl(m_baseUrl + QStringLiteral("/__dev/outbox")));
        request.setRawHeader("x-devbackend-secret", secret());
        QNetworkReply *reply = m_network.get(request);
        QTest::qWaitFor([reply]() { return reply->isFinished(); }, 10'000);
        const json::Json answer = json::parse(reply->readAll()).value_or(json::Json());
        reply->deleteLater();
        return answer;
    }

    /// GET url without following redirects: the Location header it answers with.
    QString redirectOf(const QUrl &url)
    {
        QNetworkRequest request(url);
        // If the redirect were followed, the reply would be the target's and the Location header
        // would be lost.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        QTest::qWaitFor([reply]() { return reply->isFinished(); }, 10'000);
        const QString location = QString::fromUtf8(reply->rawHeader("Location"));
        reply->deleteLater();
        return location;
    }

    /// GET url: the body.
    QByteArray get(const QUrl &url)
    {
        QNetworkReply *reply = m_network.get(QNetworkRequest(url));
        QTest::qWaitFor([reply]() { return reply->isFinished(); }, 10'000);
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

private:
    QProcess m_process;
    QString m_baseUrl;
    QNetworkAccessManager m_network;
};
