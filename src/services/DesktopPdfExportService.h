#pragma once

#include "services/pdf/DesktopPdfSection.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <exception>
#include <string>

// Writes titled text sections to an A4 PDF on the user's Desktop, on this computer and without the server: the
// title, the brand line, each section's heading and justified body in NanumGothic from the app's assets, flowing
// over as many pages as needed, "Velmora AI · N" at the foot of every page. Keeps no state between saves.
class DesktopPdfExportService
{
public:
    // Fails with this; message() begins with the stage's tag: "[load_font] ", "[save_bytes] ",
    // "[resolve_path] " or "[write_file] path=... error=...". Nothing is written when an earlier stage fails.
    class Error : public std::exception
    {
    public:
        explicit Error(QString message) : m_message(std::move(message)), m_what(m_message.toStdString()) {}
        [[nodiscard]] const QString &message() const { return m_message; }
        [[nodiscard]] const char *what() const noexcept override { return m_what.c_str(); }

    private:
        QString m_message;
        std::string m_what;
    };

    /// Writes the document and gives the full path of the new file. The document is laid out and written on the
    /// thread pool (render, one at a time); the caller's step resumes on its own thread.
    [[nodiscard]] static QCoro::Task<QString> savePdf(QString fileName, QList<DesktopPdfSection> sections, QString title);

    /// The document's bytes from the two font files (the work of savePdf before a path is chosen). Touches no
    /// widget and may run on any thread.
    [[nodiscard]] static QByteArray render(const QList<DesktopPdfSection> &sections, const QString &title,
                                           const QString &regularFont, const QString &boldFont);
    /// The name rules: trimmed, "Velmora AI" when blank, / \ ? % * | " < > : and control characters as "_",
    /// ".pdf" appended when missing (any letter case).
    [[nodiscard]] static QString sanitizeFileName(const QString &name);

    /// Where the fonts are found and the Desktop searched (tests); empty values go back to the app's own.
    static void setEnvironmentForTesting(const QString &fontFolder, const QProcessEnvironment &environment);
};
