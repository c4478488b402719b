#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Addresses, keys, salts and hosts that differ between a development and a production backend, read by the
// settings reader the host shares (protocol/SettingsReader.h). Each comes from, in order of precedence: the
// environment variable VELMORA_<NAME> (the setting's name in upper snake case, such as VELMORA_BACKEND_URL), the
// settings file, the default. The defaults point at the loopback devbackend and its development keys; no
// production key is ever compiled in.
//
// The settings file is JSON, an object of the same names in lower snake case ("backend_url"), read from
// VELMORA_SETTINGS_FILE or else "<config folder>/Velmora AI/settings.json".
struct Settings
{
    QString backendUrl;               // backend_url: the hosted backend's base address, without a trailing slash
    QString anonKey;                  // anon_key: the backend's anonymous API key
    QString functionsUrl;             // functions_url: host of the hosted functions the confirmation e-mail opens
    QString restApiBaseUrl;           // rest_api_base_url: the maker's REST API (https)
    QString devExtraCaFile;           // dev_extra_ca_file: PEM of a development CA, trusted for a loopback REST API only
    QString mcpServerHost;            // mcp_server_host: the MCP server the guide shows (with a port, if any)
    QString chatGptWebHost;           // chatgpt_web_host: where the guide sends the user to set up ChatGPT
    QString claudeWebHost;            // claude_web_host: the same for Claude
    QString restSigningKey;           // rest_signing_key: signs REST API requests
    qint64 restDeviceSalt = 0;        // rest_device_salt
    qint64 restWindowSalt = 0;        // rest_window_salt
    QStringList trustedDownloadHosts; // trusted_download_hosts: comma separated in the environment
    QString checkoutHost;             // checkout_host: the payment provider's checkout host
    QString storeSubscriptionUrl;     // store_subscription_url: the store's subscription page

    /// Reads the environment and the settings file.
    [[nodiscard]] static Settings load();
    /// Reads from the given environment and file contents (tests).
    [[nodiscard]] static Settings load(const QHash<QString, QString> &environment, const QByteArray &fileContents);

    /// The process-wide settings, loaded on first use.
    [[nodiscard]] static const Settings &current();
    /// Replaces the process-wide settings (tests, or a backend chosen at run time).
    static void setCurrent(const Settings &settings);

    [[nodiscard]] QString authBaseUrl() const { return backendUrl + QStringLiteral("/auth/v1"); }
    /// The address a chatbot connects to: https on the MCP server host, path /mcp. Shown and copied, never called.
    [[nodiscard]] QString mcpServerUrl() const
    {
        return QStringLiteral("https://") + mcpServerHost + QStringLiteral("/mcp");
    }
};
