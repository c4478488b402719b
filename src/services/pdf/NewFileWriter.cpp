#include "services/pdf/NewFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

// Enough for every realistic Desktop; a folder that has them all is treated as unwritable.
constexpr int kMaxCandidates = 10'000;

bool isTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();  // a dangling link is a name in use too
}

} // namespace

QString NewFileWriter::cutToUtf8Bytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : text.at(i).unicode();
        const qsizetype units = code > 0xFFFF ? 2 : 1;
        const qsizetype width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += units;
    }
    return text.left(i);
}

std::pair<QString, QString> NewFileWriter::split(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 1)
        return {name.left(dot), name.mid(dot)};
    return {name, QString()};
}

QString NewFileWriter::fitted(const QString &stem, const QString &suffix, const QString &extension)
{
    const qsizetype fixed = suffix.toUtf8().size() + extension.toUtf8().size();
    return cutToUtf8Bytes(stem, qMax<qsizetype>(0, kMaxNameBytes - fixed)) + suffix + extension;
}

NewFileWriter::Outcome NewFileWriter::write(const QString &folder, const QString &name, const Suffix &suffix,
                                            const QByteArray &bytes)
{
    const auto [stem, extension] = split(name);
    const QDir dir(folder);
    for (int n = 0; n < kMaxCandidates; ++n) {
        const QString path = dir.filePath(fitted(stem, n == 0 ? QString() : suffix(n), extension));
        if (isTaken(path))
            continue;
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (isTaken(path))
                continue;  // another program took it just now
            return {path, claim.errorString().isEmpty() ? QStringLiteral("cannot create the file") : claim.errorString()};
        }
        claim.close();
        // The content goes to a short-named file beside it first (QSaveFile's own would add to a name that may
        // already use all 255 bytes), on disk before it replaces the empty claim in one step.
        QTemporaryFile part(dir.filePath(QStringLiteral(".velmora-export-XXXXXX")));
        QString error;
        if (!part.open() || part.write(bytes) != bytes.size() || !part.flush() || ::fsync(part.handle()) != 0)
            error = part.errorString().isEmpty() ? QStringLiteral("write failed") : part.errorString();
        std::error_code renamed;
        if (error.isEmpty()) {
            part.close();
            std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(), QFile::encodeName(path).toStdString(),
                                    renamed);
            if (renamed)
                error = QString::fromStdString(renamed.message());
        }
        if (error.isEmpty()) {
            part.setAutoRemove(false);  // it is the document now
            return {path, QString()};
        }
        QFile::remove(path);  // our empty claim, never someone else's file
        return {path, error};
    }
    return {dir.filePath(name), QStringLiteral("no free file name in %1").arg(folder)};
}
