#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>

// The velmora-devbackend program on a free loopback port, for one test class: start it once (initTestCase) and
// call reset() in init(), so every test function begins from the seed and no function depends on the ones before
// it. The seed and the development keys are the compiled-in ones unless the arguments name another seed.
//
// Every call waits for its answer within a real-time bound and never runs a nested event loop of its own: it
// spins QTest's wait, which keeps the test's other sockets served.
//
// Where the tests cannot run the program themselves (the Windows tests under wine), VELMORA_DEVBACKEND_BROKER
// names scripts/devbackend-broker, which runs each launcher's program natively on loopback in its place.
class DevBackendLauncher
{
public:
    using Json = nlohmann::ordered_json;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply
    {
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QHash<QByteArray, QByteArray> headers;  // names lower case
        QByteArray body;
        bool finished = false;                  // false when the bound ran out first
        /// The body as JSON (null when it is none).
        [[nodiscard]] Json json() const;
        [[nodiscard]] QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    };

    /// The day of the seed's newest recording: the launcher dates the demo data to it (--demo-today) unless the
    /// arguments name another day, so the seed's dates are the ones tests see.
    static constexpr char kSeedDay[] = "2026-12-15";

    /// Starts the program with `arguments` after "--port 0"; check started() (and startError()) before use.
    explicit DevBackendLauncher(const QStringList &arguments = {});
    ~DevBackendLauncher();
    DevBackendLauncher(const DevBackendLauncher &) = delete;
    DevBackendLauncher &operator=(const DevBackendLauncher &) = delete;

    [[nodiscard]] bool started() const { return !m_baseUrl.isEmpty(); }
    [[nodiscard]] QString startError() const { return m_error; }
    /// Stops the program as a terminal's Ctrl-C would (a test that takes the network away); reset() starts it again.
    void stop();
    /// Back to the seed between test functions: the control surface's reset (state, clock offset, delays, faults),
    /// and the printed lines not yet taken are dropped. A program a test stopped is started again on its old
    /// arguments (on a new port: read baseUrl() after it). False when neither worked.
    [[nodiscard]] bool reset();

    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] quint16 port() const { return quint16(QUrl(m_baseUrl).port()); }
    /// The REST API's own https address when started with --rest-api-tls (its second line); empty otherwise.
    [[nodiscard]] QString restApiTlsBaseUrl() const { return m_restApiTlsBaseUrl; }

    /// Makes a development TLS set (ca.pem, server.pem, server.key) in `folder` with scripts/dev-tls, as the
    /// set-up does; false when the script failed. Under wine (a brokered run) its CA goes into the user's root store.
    [[nodiscard]] static bool makeDevTls(const QString &folder);
    /// True where the system itself trusts every development CA made (under wine): a test that expects a refusal
    /// for want of the extra CA cannot see one there.
    [[nodiscard]] static bool devCaTrustedBySystem();
    /// What poppler's pdftotext, pdfinfo or pdffonts prints for these arguments (a PDF the test wrote); empty when
    /// it failed. Run by the broker in a brokered run, as a Windows program under wine cannot read a Linux
    /// program's output.
    [[nodiscard]] static QByteArray runPdfTool(const QString &tool, const QStringList &arguments);
    /// word/document.xml of a DOCX file the test wrote, read by Python's zipfile after its check of the whole
    /// archive (by the broker in a brokered run); empty when the file is no sound zip.
    [[nodiscard]] static QByteArray docxDocumentXml(const QString &path);

    /// The development keys and the seed they come from (the compiled-in seed/seed.json of the source tree).
    [[nodiscard]] static QString anonKey();
    [[nodiscard]] static QByteArray jwtSecret();
    [[nodiscard]] static Json defaultSeed();

    /// Sends a request to base + `path` (with its query), redirects not followed; the API key goes along unless
    /// `withApiKey` is false.
    Reply send(const QByteArray &method, const QString &path, const QByteArray &body = {}, const Headers &headers = {},
               bool withApiKey = true, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
    Reply sendJson(const QByteArray &method, const QString &path, const Json &body, const Headers &headers = {}) const;
    /// A call of the /__dev control surface (GET for /outbox, POST otherwise).
    Reply control(const QString &path, const Json &body = Json::object()) const;
    /// The control call's decoded answer; null when it failed.
    Json controlJson(const QString &path, const Json &body = Json::object()) const;
    /// GET /__dev/outbox: the printed confirmation links and reset codes.
    [[nodiscard]] Json outbox() const;
    /// A password sign-in's token answer (null when refused).
    Json signIn(const QString &email, const QString &password) const;
    [[nodiscard]] static Headers bearer(const QString &token) { return {{"Authorization", "Bearer " + token.toUtf8()}}; }

    /// GET url (any address, the backend's own links included) without following redirects: its Location header.
    QString redirectOf(const QUrl &url) const;
    /// GET url, following redirects: the body.
    QByteArray get(const QUrl &url) const;

    /// The next not yet taken line of standard output (after the address) that starts with `prefix`, waiting up to
    /// `bound`; lines before it are dropped. Empty when none came.
    QString waitForLine(const QString &prefix, std::chrono::milliseconds bound = std::chrono::seconds(5));

private:
    void start();
    void drainOutput();
    Reply fetch(const QByteArray &method, const QUrl &url, const QByteArray &body, const Headers &headers,
                std::chrono::milliseconds bound, bool followRedirects) const;

    class Process;
    class LocalProcess;
    class BrokeredProcess;

    QStringList m_arguments;
    std::unique_ptr<Process> m_process;
    QString m_baseUrl;
    QString m_restApiTlsBaseUrl;
    QString m_error;
    QStringList m_lines;
    QByteArray m_partial;
};
