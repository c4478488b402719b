#pragma once

#include <QString>

#include <optional>

// Which of a recording's two mind-map forms a view shows, and whether it offers the toggle between them. There is
// a picture when its text is present and not blank (whether or not it decodes: one that does not shows the
// failure card, and the toggle still leads to the structure); there is a structure when the result carries an
// object, an empty one too. With both, the picture comes first.
struct MindmapForm
{
    enum class Mode { Structure = 0, Picture = 1 };
    enum class Shown { Nothing, Structure, Picture };

    Shown shown = Shown::Nothing;
    bool toggle = false;

    [[nodiscard]] static MindmapForm choose(const std::optional<QString> &pictureText, bool hasStructure, Mode mode)
    {
        const bool picture = pictureText && !pictureText->trimmed().isEmpty();
        if (!picture && !hasStructure)
            return {};
        const bool structure = !picture || (mode == Mode::Structure && hasStructure);
        return {structure ? Shown::Structure : Shown::Picture, picture && hasStructure};
    }

    friend bool operator==(const MindmapForm &, const MindmapForm &) = default;
};
