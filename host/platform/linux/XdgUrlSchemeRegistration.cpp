#include "platform/linux/XdgUrlSchemeRegistration.h"

#include "ProgramIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace host {
namespace {

QString baseDir(const char *variable, const char *fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value))
        return value;
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        return {};
    return home + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
}

// The file's content; empty when it does not exist, nullopt when it exists but cannot be read (it must not then
// be replaced by a file holding only our line).
std::optional<QByteArray> readExisting(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Rewrites a file only when its content changes, atomically; a failure leaves the old file.
void writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return;
    existing.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(content);
    file.commit();
}

// The program's icon in each of its sizes, where the icon theme looks for it by name.
void writeIcons(const QString &dataHome)
{
    for (int size : ProgramIcons::kSizes) {
        QFile picture(ProgramIcons::file(size));
        if (!picture.open(QIODevice::ReadOnly))
            continue;
        const QString folder = QStringLiteral("%1/icons/hicolor/%2x%2/apps").arg(dataHome).arg(size);
        if (QDir().mkpath(folder))
            writeIfChanged(folder + QLatin1Char('/') + QLatin1String(XdgUrlSchemeRegistration::kIconName)
                               + QStringLiteral(".png"),
                           picture.readAll());
    }
}

bool isSectionHeader(const QByteArray &trimmed)
{
    return trimmed.startsWith('[') && trimmed.endsWith(']');
}

} // namespace

XdgUrlSchemeRegistration::XdgUrlSchemeRegistration(QString programPath, QString windowClass)
    : m_programPath(std::move(programPath)), m_windowClass(std::move(windowClass))
{
}


QString XdgUrlSchemeRegistration::execLine(const QString &programPath)
{
    if (!QDir::isAbsolutePath(programPath))
        return {};
    // The freedesktop desktop-entry rules quote an argument only when it holds a reserved character, and the
    // simpler readers count on that: xdg-open's generic mode takes the Exec value's first word, quotes and all,
    // as the command to run. Inside quotes `"`, `` ` ``, `$` and `\` take a backslash; a literal `%` is
    // written "%%" either way (field codes are expanded inside quotes too). Then the key-file rule for string
    // values doubles every backslash, which is why a backslash in the path ends up as four.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#`=()");
    bool needsQuotes = false;
    QString escaped;
    for (const QChar c : programPath) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
        needsQuotes = needsQuotes || reserved.contains(c);
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += QLatin1Char('\\');
        if (c == u'%')
            escaped += QLatin1Char('%');
        escaped += c;
    }
    // Every character that takes a backslash is reserved: a path written unquoted has none.
    QString value = (needsQuotes ? QLatin1Char('"') + escaped + QLatin1Char('"') : escaped) + QStringLiteral(" %u");
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return value;
}

QByteArray XdgUrlSchemeRegistration::withDefaultHandler(const QByteArray &mimeappsList)
{
    const QByteArray section = "[Default Applications]";
    const QByteArray key = kMimeType;
    const QByteArray entry = key + '=' + kDesktopFileName;

    QList<QByteArray> lines = mimeappsList.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();

    qsizetype sectionAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == section) {
            sectionAt = i;
            break;
        }
    }
    if (sectionAt < 0) {
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines << QByteArray();
        lines << section << entry;
        return lines.join('\n') + '\n';
    }

    qsizetype end = sectionAt + 1;
    while (end < lines.size() && !isSectionHeader(lines[end].trimmed()))
        ++end;
    bool replaced = false;
    for (qsizetype i = sectionAt + 1; i < end; ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || line.left(eq).trimmed() != key)
            continue;
        if (!replaced) {
            lines[i] = entry;
            replaced = true;
        } else {
            // A later duplicate would win in some readers; the default is ours alone.
            lines.removeAt(i);
            --i;
            --end;
        }
    }
    if (!replaced) {
        qsizetype insertAt = end;
        while (insertAt > sectionAt + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, entry);
    }
    return lines.join('\n') + '\n';
}

void XdgUrlSchemeRegistration::registerScheme()
{
    const QString exec = execLine(m_programPath);
    const QString dataHome = baseDir("XDG_DATA_HOME", ".local/share");
    const QString configHome = baseDir("XDG_CONFIG_HOME", ".config");
    if (exec.isEmpty() || dataHome.isEmpty() || configHome.isEmpty())
        return;

    // The icon before the entry that names it, so a dock never looks for it in vain.
    writeIcons(dataHome);
    const QString applications = dataHome + QStringLiteral("/applications");
    if (!QDir().mkpath(applications))
        return;
    QByteArray entry = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Velmora AI\n"
                       "Exec=" + exec.toUtf8() + "\n"
                       "Icon=" + QByteArray(kIconName) + "\n"
                       "Terminal=false\n"
                       "NoDisplay=true\n"
                       "MimeType=" + QByteArray(kMimeType) + ";\n";
    // Docks and task switchers match the running window to its entry by the class half of WM_CLASS.
    if (!m_windowClass.isEmpty() && !m_windowClass.contains(QLatin1Char('\n')))
        entry += "StartupWMClass=" + m_windowClass.toUtf8() + "\n";
    writeIfChanged(applications + QLatin1Char('/') + QLatin1String(kDesktopFileName), entry);

    if (!QDir().mkpath(configHome))
        return;
    const QString mimeapps = configHome + QStringLiteral("/mimeapps.list");
    if (const std::optional<QByteArray> current = readExisting(mimeapps))
        writeIfChanged(mimeapps, withDefaultHandler(*current));
}

std::unique_ptr<UrlSchemeRegistration> createUrlSchemeRegistration()
{
    // Qt's X11 windows take their WM_CLASS class from the application's name (set before the first window).
    return std::make_unique<XdgUrlSchemeRegistration>(QCoreApplication::applicationFilePath(),
                                                      QCoreApplication::applicationName());
}

} // namespace host
