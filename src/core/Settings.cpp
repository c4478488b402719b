#include "core/Settings.h"

#include "protocol/SettingsReader.h"

#include <QDir>
#include <QStandardPaths>

#include <optional>

namespace {

// The devbackend's development values (devbackend/seed/). They open nothing but a loopback emulator.
constexpr char kDevAnonKey[] =
    "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJ2ZWxtb3JhLWRldmJhY2tlbmQiLCJyZWYiOiJkZXZiYWNrZW5kIiwicm9sZSI6I"
    "mFub24iLCJpYXQiOjE3NjcyMjU2MDAsImV4cCI6NDEwMjQ0NDgwMH0.hP7ddT3ASXHB_v39DWm7gfdA25zDwFscYRDu2GVDCQo";
constexpr char kDevRestSigningKey[] = "devbackend-rest-signing-key-for-local-only0";

std::optional<Settings> g_current;

Settings fromReader(const protocol::SettingsReader &reader)
{
    const auto trimSlash = &protocol::SettingsReader::withoutTrailingSlashes;

    Settings s;
    s.backendUrl = reader.backendUrl();
    s.anonKey = reader.text("anon_key", QString::fromLatin1(kDevAnonKey));
    s.functionsUrl = trimSlash(reader.text("functions_url", s.backendUrl));
    // The devbackend's own https listener for the REST API (velmora-devbackend --rest-api-tls), whose certificate
    // comes from the development CA that scripts/dev-tls made at set-up.
    s.restApiBaseUrl = trimSlash(reader.text("rest_api_base_url", QStringLiteral("https://127.0.0.1:54322/maker-api")));
    s.devExtraCaFile = reader.text(
        "dev_extra_ca_file", QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                 .filePath(QStringLiteral("Velmora AI/dev-tls/ca.pem")));
    // The app never calls the MCP server, it only shows its address; the development value names this machine,
    // as the checkout host does, since the devbackend stands in for no MCP server.
    s.mcpServerHost = reader.text("mcp_server_host", QStringLiteral("localhost")).toLower();
    s.chatGptWebHost = reader.text("chatgpt_web_host", QStringLiteral("chatgpt.com")).toLower();
    s.claudeWebHost = reader.text("claude_web_host", QStringLiteral("claude.ai")).toLower();
    s.restSigningKey = reader.text("rest_signing_key", QString::fromLatin1(kDevRestSigningKey));
    s.restDeviceSalt = reader.text("rest_device_salt", QStringLiteral("1103")).toLongLong();
    s.restWindowSalt = reader.text("rest_window_salt", QStringLiteral("2207")).toLongLong();
    const QString hosts = reader.text("trusted_download_hosts", QStringLiteral("velmora.example,www.velmora.example"));
    for (const QString &h : hosts.split(QLatin1Char(','), Qt::SkipEmptyParts))
        s.trustedDownloadHosts << h.trimmed().toLower();
    // The devbackend serves its checkout pages on this host (https, default port); a real build sets the
    // provider's host.
    s.checkoutHost = reader.text("checkout_host", QStringLiteral("localhost")).toLower();
    s.storeSubscriptionUrl =
        reader.text("store_subscription_url", QStringLiteral("https://play.google.com/store/account/subscriptions"));
    return s;
}

} // namespace

Settings Settings::load(const QHash<QString, QString> &environment, const QByteArray &fileContents)
{
    return fromReader(protocol::SettingsReader(environment, fileContents));
}

Settings Settings::load()
{
    return fromReader(protocol::SettingsReader::fromProcess());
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
