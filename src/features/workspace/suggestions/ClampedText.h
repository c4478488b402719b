#pragma once

#include "widgets/WrappedText.h"

// Text wrapped onto at most a number of lines at the font's own line spacing, the last one cut with an ellipsis
// when the text goes on; newlines read as spaces.
class ClampedText : public WrappedText
{
    Q_OBJECT
public:
    ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent = nullptr);

    [[nodiscard]] QStringList lines(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    int m_maxLines;
};
