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

    /// At most this many lines (a title): the last one takes the rest of the text, cut with an ellipsis, and line
    /// breaks read as spaces. 0, the default, for no limit.
    void setMaxLines(int maxLines);

    /// Each paragraph on its own lines; an empty one keeps its line.
    [[nodiscard]] QStringList lines(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    /// Breaks each text at the width it was laid out at, several texts at once on the pool's threads, so that the
    /// layout pass that follows finds their lines broken: a list handed a hundred long titles at once waits for a
    /// share of them rather than for each in turn. Texts not laid out yet, or broken at their width already, are
    /// left to the layout. Only the breaking runs on those threads (it reads copies of the text and the font); the
    /// widgets are touched here, on the UI thread, which breaks a share itself and waits for the rest.
    static void breakAhead(const QList<ParagraphText *> &texts);

private:
    [[nodiscard]] static QStringList breakLines(const QString &text, const QFont &font, int width);

    int m_maxLines = 0;
};
