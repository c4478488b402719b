#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Writes an exported document under a name that no file of the folder has yet: the name itself, else the name
// with a numbered suffix before its extension. A file already there is never replaced, also when another program
// takes the name between two tries, and the document gets its name only once its whole content is on disk: a
// crash or a kill at any moment leaves either no file or the whole one, never an empty or half-written file that
// takes a name. The document is the user's to pass on: its rights are 0666 less the umask, as any saved document's.
class NewFileWriter
{
public:
    /// Most file systems refuse longer names.
    static constexpr qsizetype kMaxNameBytes = 255;

    /// The suffix of the n-th taken name (n from 1): " 2" or "(1)".
    using Suffix = std::function<QString(int n)>;

    /// How the written content gets its name, tried in this order; a file system that refuses one moves on to the
    /// next. All but Claim give the name only to a complete file.
    enum class Naming {
        UnnamedLink,      // an unnamed temporary file (O_TMPFILE), linked to the name (EEXIST: the next name)
        NoReplaceRename,  // a hidden temporary beside it, renamed to the name without replacing (RENAME_NOREPLACE)
        HardLink,         // the hidden temporary linked to the name (link(2)), then removed
        Claim,            // the name claimed with an empty file, then the temporary renamed over the claim
    };

    struct Outcome
    {
        QString path;   // the file written, or the one that could not be
        QString error;  // why it failed; empty on success
        Naming naming = Naming::UnnamedLink;  // how it got its name
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    /// `text` cut at a code-point boundary so that its UTF-8 form has at most maxBytes bytes.
    [[nodiscard]] static QString cutToUtf8Bytes(const QString &text, qsizetype maxBytes);
    /// Stem and extension (from the last dot on, the dot included) of a name whose last dot stands at position
    /// 1 or later; otherwise the whole name and no extension.
    [[nodiscard]] static std::pair<QString, QString> split(const QString &name);
    /// stem + suffix + extension, the stem cut so the whole fits kMaxNameBytes.
    [[nodiscard]] static QString fitted(const QString &stem, const QString &suffix, const QString &extension);

    /// Writes bytes into folder under the first free candidate of `name` (split as above), fitted to the limit,
    /// naming it the first way of `first` and the ones after it that the file system allows.
    [[nodiscard]] static Outcome write(const QString &folder, const QString &name, const Suffix &suffix,
                                       const QByteArray &bytes, Naming first = Naming::UnnamedLink);
};
