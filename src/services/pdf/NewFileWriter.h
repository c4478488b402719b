#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Writes an exported document under a name that no file of the folder has yet: the name itself, else the name
// with a numbered suffix before its extension. A file already there is never replaced, also when another program
// takes the name between the test and the write (the name is claimed with QIODevice::NewOnly), and the content
// goes in atomically (written beside it, flushed to disk, then renamed over the claim), so a crash leaves no
// half-written document under the name.
class NewFileWriter
{
public:
    /// Most file systems refuse longer names.
    static constexpr qsizetype kMaxNameBytes = 255;

    /// The suffix of the n-th taken name (n from 1): " 2" or "(1)".
    using Suffix = std::function<QString(int n)>;

    struct Outcome
    {
        QString path;   // the file written, or the one that could not be
        QString error;  // why it failed; empty on success
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    /// `text` cut at a code-point boundary so that its UTF-8 form has at most maxBytes bytes.
    [[nodiscard]] static QString cutToUtf8Bytes(const QString &text, qsizetype maxBytes);
    /// Stem and extension (from the last dot on, the dot included) of a name whose last dot stands at position
    /// 1 or later; otherwise the whole name and no extension.
    [[nodiscard]] static std::pair<QString, QString> split(const QString &name);
    /// stem + suffix + extension, the stem cut so the whole fits kMaxNameBytes.
    [[nodiscard]] static QString fitted(const QString &stem, const QString &suffix, const QString &extension);

    /// Writes bytes into folder under the first free candidate of `name` (split as above), fitted to the limit.
    [[nodiscard]] static Outcome write(const QString &folder, const QString &name, const Suffix &suffix,
                                       const QByteArray &bytes);
};
