#pragma once

#include <QString>

// The two rules a file name built from a title must meet on the users' Windows beyond its forbidden characters:
// no device name, which Windows opens as the device whatever extension follows, and no bidirectional controls,
// which make "report\u202Efdp.exe" display as "reportexe.pdf".
class PortableFileName
{
public:
    PortableFileName() = delete;

    /// name without the embedding, override and isolate controls (U+202A to U+202E, U+2066 to U+2069).
    [[nodiscard]] static QString withoutBidiControls(const QString &name);
    /// name with "_" after its first part (up to the first dot) when that part, trailing spaces aside and in any
    /// case, is CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, or COM or LPT followed by a
    /// superscript ¹, ² or ³: "con.pdf" gives "con_.pdf".
    [[nodiscard]] static QString avoidingDeviceName(const QString &name);
};
