#pragma once

#include "widgets/ThemedLabel.h"

class QFontMetrics;

// A one-line label that cuts its text with an ellipsis to the width it is given, and keeps the whole text as its
// tooltip and accessible name. For names and titles from outside, which may be of any length.
class ElidedLabel : public ThemedLabel
{
    Q_OBJECT
public:
    ElidedLabel(const QString &text, const theme::TextStyle &style, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    [[nodiscard]] const QString &fullText() const { return m_full; }

    /// text when its width on one line is at most width, else QFontMetrics::elidedText(text, Qt::ElideRight, width);
    /// shaping only as much of the start of text as the width can show (a card's title may hold hundreds of
    /// characters, of which a line shows a few dozen).
    [[nodiscard]] static QString elidedText(const QFontMetrics &metrics, const QString &text, int width);

    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    QString m_full;
    int m_fullWidth = 0;    // the width of m_full's start on one line (at most a screen's width, or so)
    int m_elidedFor = -1;   // the width the shown text was elided for
};
