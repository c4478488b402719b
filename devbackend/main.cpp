// velmora-devbackend: the loopback emulator of the hosted backend. The first line on standard output is its base
// address; with --rest-api-tls the second is "REST_API_BASE " and the REST API's https address; every later line
// is something the real services would have sent by e-mail (see README.md).

#include "server/DevBackend.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Flushes after each line because standard output is usually buffered in blocks when it goes to a
// pipe, and a program waiting for the base address would otherwise not see it while the server
// runs.
void printLine(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// Reads the options, starts the backend, prints its addresses and then runs the event loop.
// Returns 2 for an option value it cannot use and 1 when the backend does not start; otherwise the
// result is that of the event loop.
int main(int argc, char *argv[])
{
    // The REST API renders report PDFs and preview images, which need the GUI font database; no window is ever
    // shown, so the headless platform serves unless the caller chose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is constructed, so the environment variable
    // has to be set before this line.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-devbackend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback emulator of the Velmora AI hosted backend"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: a free one)."),
                                        QStringLiteral("port"),
                                        QString::number(devbackend::DevBackendOptions::kDefaultPort));
    const QCommandLineOption dataOption(QStringLiteral("data-dir"), QStringLiteral("Keep the state in this folder."),
                                        QStringLiteral("dir"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed file (default: compiled in)."),
                                        QStringLiteral("file"));
    const QCommandLineOption demoTodayOption(
        QStringLiteral("demo-today"),
        QStringLiteral("Date the demo data to this day (YYYY-MM-DD) instead of today, when the state is first made."),
        QStringLiteral("date"));
    const QCommandLineOption certOption(QStringLiteral("tls-cert"), QStringLiteral("PEM certificate for https."),
                                        QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("tls-key"), QStringLiteral("PEM private key for https."),
                                       QStringLiteral("file"));
    const QCommandLineOption restTlsOption(
        QStringLiteral("rest-api-tls"),
        QStringLiteral("Also serve the maker REST API over https, with server.pem and server.key of this folder "
                       "(scripts/dev-tls)."),
        QStringLiteral("dir"));
    // The default is parsed and checked like a given value, so the range check below also passes
    // when the option is left out.
    const QCommandLineOption restPortOption(QStringLiteral("rest-api-port"),
                                            QStringLiteral("Port of that https listener (0: a free one)."),
                                            QStringLiteral("port"),
                                            QString::number(devbackend::DevBackendOptions::kDefaultRestApiTlsPort));
    // The checkout host is the app's setting of the same name (VELMORA_CHECKOUT_HOST), so the addresses the
    // devbackend hands out pass the app's checkout rule.
    const QString checkoutHost = qEnvironmentVariable("VELMORA_CHECKOUT_HOST", QStringLiteral("localhost"));
    // The environment variable only supplies the default; --checkout-host on the command line
    // takes precedence over it.
    const QCommandLineOption checkoutHostOption(QStringLiteral("checkout-host"),
                                                QStringLiteral("Host of the checkout pages (https, default port)."),
                                                QStringLiteral("host"), checkoutHost);
    const QCommandLineOption checkoutPortOption(QStringLiteral("checkout-port"),
                                                QStringLiteral("Port of the checkout pages' TLS listener (0: none)."),
                                                QStringLiteral("port"), QStringLiteral("443"));
    const QCommandLineOption checkoutCertOption(QStringLiteral("checkout-tls-cert"),
                                                QStringLiteral("PEM certificate of the checkout host."),
                                                QStringLiteral("file"));
    const QCommandLineOption checkoutKeyOption(QStringLiteral("checkout-tls-key"),
                                               QStringLiteral("PEM private key of the checkout host."),
                                               QStringLiteral("file"));
    const QCommandLineOption checkoutCaOption(
        QStringLiteral("checkout-tls-ca"),
        QStringLiteral("PEM certificate of the authority that signed the checkout host's, to be trusted in the browser."),
        QStringLiteral("file"));
    const QCommandLineOption requestLogOption(QStringLiteral("request-log"),
                                              QStringLiteral("Append \"METHOD path\" of every request to this file."),
                                              QStringLiteral("file"));
    // An option has to be in this list before process runs, or the parser treats it as unknown and
    // ends the program.
    parser.addOptions({portOption, dataOption, seedOption, demoTodayOption, certOption, keyOption, restTlsOption, restPortOption,
                       checkoutHostOption, checkoutPortOption, checkoutCertOption, checkoutKeyOption, checkoutCaOption,
                       requestLogOption});
    // Ends the process itself for --help or an unknown option, so the code below sees only a
    // command line that parsed.
    parser.process(app);

    bool portOk = false;
    // Text, a negative number and an empty value all clear portOk. The range is checked while the
    // value is still a uint, because the later cast to quint16 would turn 65536 into 0 without
    // notice.
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool restPortOk = false;
    const uint restPort = parser.value(restPortOption).toUInt(&restPortOk);
    if (!portOk || port > 65535 || !restPortOk || restPort > 65535) {
        std::fprintf(stderr, "velmora-devbackend: --port and --rest-api-port need a number from 0 to 65535\n");
        return 2;
    }
    devbackend::DevBackendOptions options;
    options.port = quint16(port);
    options.dataDir = parser.value(dataOption);
    options.seedPath = parser.value(seedOption);
    // Without the option demoToday keeps the default from DevBackendOptions. An option that is
    // given must name a real day: "2024-02-30" has the right form but gives an invalid date and
    // stops the start.
    if (parser.isSet(demoTodayOption)) {
        options.demoToday = QDate::fromString(parser.value(demoTodayOption), Qt::ISODate);
        if (!options.demoToday.isValid()) {
            std::fprintf(stderr, "velmora-devbackend: --demo-today needs a date as YYYY-MM-DD\n");
            return 2;
        }
    }
    options.tlsCertificate = parser.value(certOption);
    options.tlsKey = parser.value(keyOption);
    options.restApiTlsDir = parser.value(restTlsOption);
    options.restApiTlsPort = quint16(restPort);
    // portOk is used again here; toUInt sets it anew, so the earlier result does not carry over.
    const uint checkoutPort = parser.value(checkoutPortOption).toUInt(&portOk);
    if (!portOk || checkoutPort > 65535) {
        std::fprintf(stderr, "velmora-devbackend: --checkout-port needs a number from 0 to 65535\n");
        return 2;
    }
    options.checkoutHost = parser.value(checkoutHostOption);
    options.checkoutPort = quint16(checkoutPort);
    options.checkoutCertificate = parser.value(checkoutCertOption);
    options.checkoutKey = parser.value(checkoutKeyOption);
    options.checkoutAuthority = parser.value(checkoutCaOption);
    options.requestLog = parser.value(requestLogOption);

    // Created after the application object and destroyed before it, as Qt objects that rely on the
    // event loop need.
    devbackend::DevBackend backend(options);
    QString error;
    if (!backend.start(&error)) {
        // Errors go to standard error, so a program reading standard output never takes one for
        // the base address.
        std::fprintf(stderr, "velmora-devbackend: %s\n", error.toUtf8().constData());
        return 1;
    }
    // The order of these lines is what readers rely on: the base address comes first, then the
    // REST address if there is one, and only then the start notes.
    printLine(backend.baseUrl());
    if (!backend.restApiTlsBaseUrl().isEmpty())
        printLine(QStringLiteral("REST_API_BASE ") + backend.restApiTlsBaseUrl());
    for (const QString &note : backend.startNotes())
        printLine(note);
    // Connected after the addresses are printed, so no line from this signal can come before them.
    // Later lines go through printLine as well and are flushed one by one.
    QObject::connect(&backend, &devbackend::DevBackend::linePrinted, &app, printLine);
    return app.exec();
}
