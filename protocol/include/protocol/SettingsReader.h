#pragma once

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>

namespace protocol {

// The one reader of the settings that the host and the app share, so both talk to the same backend. A setting
// `name` (lower snake case, such as "backend_url") comes from, in order: the environment variable VELMORA_<NAME>
// when it is not empty, the entry `name` of the settings file when its text form is not empty, the caller's
// default. The settings file is a JSON object, read from VELMORA_SETTINGS_FILE or else
// "<config folder>/Velmora AI/settings.json"; a missing or broken file counts as empty.
class SettingsReader
{
public:
    static constexpr char kBackendUrl[] = "backend_url";
    /// The loopback devbackend: what both sides use when nothing names another backend.
    static constexpr char kDefaultBackendUrl[] = "http://127.0.0.1:54321";

    /// From the given environment (VELMORA_* names to values) and settings file contents.
    SettingsReader(QHash<QString, QString> environment, const QByteArray &fileContents)
        : m_environment(std::move(environment))
    {
        nlohmann::ordered_json file =
            nlohmann::ordered_json::parse(fileContents.constBegin(), fileContents.constEnd(), nullptr, false);
        if (file.is_object())
            m_file = std::move(file);
    }

    /// From this process's environment and settings file.
    [[nodiscard]] static SettingsReader fromProcess()
    {
        QHash<QString, QString> environment;
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &key : env.keys())
            if (key.startsWith(QLatin1StringView("VELMORA_")))
                environment.insert(key, env.value(key));

        QString path = environment.value(QStringLiteral("VELMORA_SETTINGS_FILE"));
        if (path.isEmpty())
            path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                       .filePath(QStringLiteral("Velmora AI/settings.json"));
        QByteArray contents;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            contents = file.readAll();
        return SettingsReader(std::move(environment), contents);
    }

    /// The setting's text, or `fallback` when neither the environment nor the file gives a non-empty one.
    [[nodiscard]] QString text(const char *name, const QString &fallback = {}) const
    {
        const QString env = m_environment.value(QStringLiteral("VELMORA_") + QString::fromLatin1(name).toUpper());
        if (!env.isEmpty())
            return env;
        const auto entry = m_file.find(name);
        const QString fromFile = entry == m_file.end() ? QString() : textForm(*entry);
        return fromFile.isEmpty() ? fallback : fromFile;
    }

    /// The backend's base address without trailing slashes.
    [[nodiscard]] QString backendUrl() const
    {
        return withoutTrailingSlashes(text(kBackendUrl, QString::fromLatin1(kDefaultBackendUrl)));
    }

    [[nodiscard]] static QString withoutTrailingSlashes(QString address)
    {
        while (address.endsWith(QLatin1Char('/')))
            address.chop(1);
        return address;
    }

private:
    // A number or flag in the file is taken by its text, so `"rest_device_salt": 1103` reads like "1103"; a real
    // keeps its decimal point (30.0 stays "30.0"), as the app's other JSON readers keep it.
    [[nodiscard]] static QString textForm(const nlohmann::ordered_json &value)
    {
        using Type = nlohmann::ordered_json::value_t;
        switch (value.type()) {
        case Type::null:
        case Type::discarded: return {};
        case Type::string: return QString::fromStdString(value.get_ref<const std::string &>());
        case Type::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case Type::number_integer: return QString::number(value.get<qint64>());
        case Type::number_unsigned: return QString::number(value.get<quint64>());
        case Type::number_float: {
            const double d = value.get<double>();
            QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
            if (std::isfinite(d) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
                s += QStringLiteral(".0");
            return s;
        }
        default:
            return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        }
    }

    QHash<QString, QString> m_environment;
    nlohmann::ordered_json m_file = nlohmann::ordered_json::object();
};

} // namespace protocol
