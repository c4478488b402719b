#pragma once

#include "widgets/WrappedText.h"

namespace theme {
struct TextStyle;
}

// Text wrapped to the widget's width in a style's font, colour and line height: legal texts, leads and addresses.
// A newline starts a paragraph; a word longer than a line is broken where it must.
class ParagraphText : public WrappedText
{
    Q_OBJECT
public:
    ParagraphText(QString text, const theme::TextStyle &style, QWidget *parent = nullptr);

    /// Each paragraph on its own lines; an empty one keeps its line.
    [[nodiscard]] QStringList lines(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
};
