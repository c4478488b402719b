#include "core/AuthBaseUrl.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace host {
namespace {

constexpr char kDevBackendUrl[] = "http://127.0.0.1:54321";

} // namespace

QString backendUrlFromSettings(const QHash<QString, QString> &environment, const QByteArray &settingsFile)
{
    QString url = environment.value(QStringLiteral("VELMORA_BACKEND_URL"));
    if (url.isEmpty())
        // A backend address is a string; the app's lenient reader would turn a number into text, which is no
        // address either, so anything but a string falls through to the default.
        url = QJsonDocument::fromJson(settingsFile).object().value(QLatin1String("backend_url")).toString();
    if (url.isEmpty())
        url = QString::fromLatin1(kDevBackendUrl);
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString backendUrlFromSettings()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> environment;
    for (const char *name : {"VELMORA_BACKEND_URL", "VELMORA_SETTINGS_FILE"}) {
        const QString key = QString::fromLatin1(name);
        if (env.contains(key))
            environment.insert(key, env.value(key));
    }
    QString path = environment.value(QStringLiteral("VELMORA_SETTINGS_FILE"));
    if (path.isEmpty())
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                   .filePath(QStringLiteral("Velmora AI/settings.json"));
    QByteArray contents;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        contents = file.readAll();
    return backendUrlFromSettings(environment, contents);
}

QByteArray authBaseUrl(const QString &backendUrl)
{
    QByteArray base = (backendUrl + QStringLiteral("/auth/v1/")).toUtf8();
    for (char &c : base)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return base;
}

bool isApprovedAuthUrl(const QString &url, const QByteArray &authBase)
{
    const QByteArray bytes = url.toUtf8();
    if (bytes.size() < authBase.size())
        return false;
    for (qsizetype i = 0; i < authBase.size(); ++i) {
        char c = bytes[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != authBase[i])
            return false;
    }
    return true;
}

} // namespace host
