#include "core/Settings.h"

#include "core/JsonReaders.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <optional>

namespace {

// The devbackend's development values (devbackend/seed/). They open nothing but a loopback emulator.
constexpr char kDevBackendUrl[] = "http://127.0.0.1:54321";
constexpr char kDevAnonKey[] =
    "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJ2ZWxtb3JhLWRldmJhY2tlbmQiLCJyZWYiOiJkZXZiYWNrZW5kIiwicm9sZSI6I"
    "mFub24iLCJpYXQiOjE3NjcyMjU2MDAsImV4cCI6NDEwMjQ0NDgwMH0.hP7ddT3ASXHB_v39DWm7gfdA25zDwFscYRDu2GVDCQo";
constexpr char kDevRestSigningKey[] = "devbackend-rest-signing-key-for-local-only0";

std::optional<Settings> g_current;

QString toUpperSnake(const char *name)
{
    return QStringLiteral("VELMORA_") + QString::fromLatin1(name).toUpper();
}

} // namespace

Settings Settings::load(const QHash<QString, QString> &environment, const QByteArray &fileContents)
{
    const json::Json file = json::object(json::parse(fileContents).value_or(json::Json()));
    auto read = [&](const char *name, const QString &fallback) {
        const QString env = environment.value(toUpperSnake(name));
        if (!env.isEmpty())
            return env;
        const QString fromFile = json::textAt(file, name);
        return fromFile.isEmpty() ? fallback : fromFile;
    };
    auto trimSlash = [](QString s) {
        while (s.endsWith(QLatin1Char('/')))
            s.chop(1);
        return s;
    };

    Settings s;
    s.backendUrl = trimSlash(read("backend_url", QString::fromLatin1(kDevBackendUrl)));
    s.anonKey = read("anon_key", QString::fromLatin1(kDevAnonKey));
    s.functionsUrl = trimSlash(read("functions_url", s.backendUrl));
    s.restApiBaseUrl = trimSlash(read("rest_api_base_url", s.backendUrl + QStringLiteral("/maker-api")));
    s.mcpServerUrl = read("mcp_server_url", s.backendUrl + QStringLiteral("/mcp"));
    s.restSigningKey = read("rest_signing_key", QString::fromLatin1(kDevRestSigningKey));
    s.restDeviceSalt = read("rest_device_salt", QStringLiteral("1103")).toLongLong();
    s.restWindowSalt = read("rest_window_salt", QStringLiteral("2207")).toLongLong();
    const QString hosts = read("trusted_download_hosts", QStringLiteral("velmora.example,www.velmora.example"));
    for (const QString &h : hosts.split(QLatin1Char(','), Qt::SkipEmptyParts))
        s.trustedDownloadHosts << h.trimmed().toLower();
    s.checkoutHost = read("checkout_host", QStringLiteral("checkout.stripe.com")).toLower();
    s.storeSubscriptionUrl =
        read("store_subscription_url", QStringLiteral("https://play.google.com/store/account/subscriptions"));
    return s;
}

Settings Settings::load()
{
    QHash<QString, QString> environment;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
        if (key.startsWith(QLatin1String("VELMORA_")))
            environment.insert(key, env.value(key));

    QString path = environment.value(QStringLiteral("VELMORA_SETTINGS_FILE"));
    if (path.isEmpty())
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                   .filePath(QStringLiteral("Velmora AI/settings.json"));
    QByteArray contents;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        contents = file.readAll();
    return load(environment, contents);
}

const Settings &Settings::current()
{
    if (!g_current)
        g_current = load();
    return *g_current;
}

void Settings::setCurrent(const Settings &settings)
{
    g_current = settings;
}
